#!/bin/sh
# Writes the spoken commands of the US English sample session (samples/scripts/assistant_spoken.txt) into
# this folder. Each command is spoken by one of the acoustic model's held-out voices (espeak-ng en-us+m7,
# en-us+f4, en-gb-scotland, en-gb-scotland+f5 and en-gb-x-gbcwmd+m6, which the model was never trained on),
# at 150 words a minute and pitch 50, resampled by sox to 16-bit mono at 11025 Hz with 0.3 s of silence
# before and 0.7 s after. Needs espeak-ng and sox (Debian packages of the same names).
#   samples/voice/make_voice.sh
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# FILE|VOICE|TEXT
while IFS='|' read -r file voice text; do
    [ -z "$file" ] && continue
    espeak-ng -v "$voice" -s 150 -p 50 -w "$tmp/raw.wav" "$text"
    sox "$tmp/raw.wav" -r 11025 -b 16 -c 1 "$file" pad 0.3 0.7
done <<'LIST'
go_to_calendar.wav|en-us+m7|go to calendar
whats_on_my_calendar.wav|en-us+f4|what's on my calendar
go_to_contacts.wav|en-gb-scotland|go to contacts
mobile_number_of_ann_lee.wav|en-gb-scotland+f5|what is the mobile number of ann lee
go_to_inbox.wav|en-gb-x-gbcwmd+m6|go to inbox
read_my_new_mail.wav|en-us+m7|read my new mail
read_message_one.wav|en-us+f4|read message one
reply.wav|en-gb-scotland|reply
yes.wav|en-gb-scotland+f5|yes
start_a_voice_recording.wav|en-gb-x-gbcwmd+m6|start a voice recording
send_my_reply.wav|en-us+m7|send my reply
out_of_grammar.wav|en-us+f4|the weather is lovely by the sea today
LIST

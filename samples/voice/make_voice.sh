#!/bin/sh
# Writes the spoken commands of the sample sessions into this folder: US English
# (samples/scripts/assistant_spoken.txt) and Mandarin (samples/scripts/assistant_spoken_zh.txt, the files
# zh_*.wav). Each command is spoken by one of its acoustic model's held-out voices, which the model was never
# trained on: espeak-ng en-us+m7, en-us+f4, en-gb-scotland, en-gb-scotland+f5 and en-gb-x-gbcwmd+m6 for US
# English; espeak-ng's Mandarin voice reading pinyin, cmn-latn-pinyin+m7, +f4, +f5 and +m6, for Mandarin (the
# pinyin is the project's romanizer's for the command's characters, given after it; a Latin name is said
# as a Mandarin reader says it, "Ann Lee" an1 li1). All at 150 words a minute and pitch 50, resampled by sox
# to 16-bit mono at 11025 Hz with 0.3 s of silence before and 0.7 s after. Needs espeak-ng and sox (Debian
# packages of the same names).
#   samples/voice/make_voice.sh
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# FILE|VOICE|TEXT[|CHARACTERS]
while IFS='|' read -r file voice text characters; do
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
john_robert_smith.wav|en-gb-scotland|john robert smith
call_john_robert_smith.wav|en-us+m7|call john robert smith
zh_go_to_calendar.wav|cmn-latn-pinyin+m7|qie1huan4 dao4 xing2shi4li4|切換 到 行事曆
zh_todays_appointments.wav|cmn-latn-pinyin+f4|jin1tian1 you3 shen2me0 yue1 hui4|今天 有 什麼 約會
zh_out_of_grammar.wav|cmn-latn-pinyin+f5|jin1tian1 tian1qi4 hen3 hao3 wo3men0 qu4 hai3 bian1 zou3zou0 ba1|今天天氣很好我們去海邊走走吧
zh_go_to_contacts.wav|cmn-latn-pinyin+m6|qie1huan4 dao4 lian2 luo4 ren2|切換 到 連絡人
zh_mobile_of_ann_lee.wav|cmn-latn-pinyin+m7|an1 li1 de0 shou3 ji1|Ann Lee 的 手機
zh_go_to_inbox.wav|cmn-latn-pinyin+f4|qie1huan4 dao4 shou1 jian4 xia2|切換 到 收件匣
zh_read_new_mail.wav|cmn-latn-pinyin+f5|nian4 xin1 you2jian4|唸 新 郵件
zh_message_one.wav|cmn-latn-pinyin+m6|di4 yi4feng1|第 一 封
zh_reply.wav|cmn-latn-pinyin+m7|hui2 fu4|回覆
zh_yes.wav|cmn-latn-pinyin+f4|shi4|是
zh_start_recording.wav|cmn-latn-pinyin+f5|kai1 shi3 lu4 yin1|開始 錄音
zh_send_reply.wav|cmn-latn-pinyin+m6|chuan2song4 hui2 fu4|傳送 回覆
LIST

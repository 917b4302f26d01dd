#!/usr/bin/env python3
"""Writes the lexicon's keyed tables from the CMU pronouncing dictionary as Debian's festlex-cmu ships it.

Run by hand when the word lists below change (the outputs are checked in):
    python3 make_lexicon_tables.py [/usr/share/festival/dicts/cmu/cmudict-0.4.out]
    clang-format -i ../lexicon_tables_table.cpp
Writes ../../../data/tables/{02,04,05,11..18,22,27}_*.txt (keys and alternatives) and ../lexicon_tables_table.cpp
(each alternative's phones and stress pattern). Only the dictionary's entries are read; the letter-to-sound
rules that package also ships are not used.

Changes made to the dictionary's pronunciations: its phones are mapped onto the program's phone inventory
(phones.txt); an unstressed "ah" is the schwa; t and d between a vowel (or r) and an unstressed vowel are the
flap (General American); where the dictionary marks several syllables with stress 1 (it keeps no secondary
stress), the last is primary and the others secondary, except that a final stressed syllable after an earlier
one is secondary.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "..", "..", "..", "data", "tables")
OUT_CPP = os.path.join(HERE, "..", "lexicon_tables_table.cpp")
DICT = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/festival/dicts/cmu/cmudict-0.4.out"

PHONES = {"iy": 1, "ih": 2, "ey": 3, "eh": 4, "ae": 6, "aa": 44, "ao": 8, "ow": 9, "uh": 10, "uw": 11, "ah": 12,
          "er": 13, "ax": 14, "aw": 16, "ay": 17, "oy": 18, "p": 40, "t": 20, "k": 21, "b": 22, "d": 23, "g": 24,
          "f": 25, "th": 42, "s": 41, "sh": 28, "v": 29, "dh": 30, "z": 31, "zh": 32, "hh": 33, "ch": 34, "jh": 35,
          "m": 36, "n": 37, "ng": 38, "l": 39, "r": 19, "w": 27, "y": 26}
NAMES = {1: "i", 2: "I", 3: "e", 4: "E", 5: "F", 6: "@", 44: "a", 8: "c", 9: "o", 10: "U", 11: "u", 12: "A", 13: "R",
         14: "x", 16: "W", 17: "Y", 18: "O", 40: "p", 20: "t", 21: "k", 22: "b", 23: "d", 24: "g", 25: "f", 42: "T",
         41: "s", 28: "S", 29: "v", 30: "D", 31: "z", 32: "Z", 33: "h", 34: "C", 35: "J", 36: "m", 37: "n", 38: "G",
         39: "l", 19: "r", 27: "w", 26: "y"}
VOWELS = {"iy", "ih", "ey", "eh", "ae", "aa", "ao", "ow", "uh", "uw", "ah", "er", "ax", "aw", "ay", "oy"}
FLAP = 5

# ---- Word lists (our own choice of common English words that spelling rules get wrong)
# (The table holds 113 words: the words that follow these alphabetically, touch to young, are roots below.)
WHOLE_WORDS = """one once people busy business colonel choir island answer any many says said sugar sure friend laugh bury build
built buy guy guide debt doubt often listen castle ocean heart heard learn early earth ton tongue cough rough
enough through though thought although bought brought caught daughter eye height eight foreign tomb comb climb
lamb thumb knee knife know knew known knight knock gnome sword iron february library does done gone lose move
prove above love glove dove none some come become blood flood door floor poor son month mother brother other
nothing cover money honey oven front police machine magazine hour honest heir salmon calm palm half calf talk
could should shoulder soldier""".split()
DIALECT_WORDS = """either neither tomato route schedule vase leisure herb data privacy vitamin garage process
progress missile fragile hostile tissue clerk lieutenant aluminum advertisement been again against zebra
caramel pecan almond aunt controversy laboratory adult ballet debris""".split()
# Roots by table: 13 one syllable, 14 two syllables, 15 three or more, 16 silent letters, 17 "ough" and "augh",
# 18 vowel digraphs, 11 French loans, 12 Greek and Latin spellings.
ROOTS = {
    13: """head bread dead deaf death breath sweat threat great break steak bear wear pear swear give have
pint mind kind find bind blind wild child mild sign reign worm worse worth shoe sew broad view juice fruit suit
cruise guard guess guest guilt league plague vague tongue ghost scene weird eye sieve shove dove ski quay ache
realm tomb wool hearth shall nerve says mauve gross
good wood stood foot hood own shown grown blown flown thrown sown door floor poor heart""".split(),
    14: """heavy ready pretty very every river liver forgive breakfast weapon pleasant measure treasure pleasure
water butter weather feather leather meadow steady instead honour receipt recipe lettuce pizza biscuit circuit guitar rhythm
rhyme leopard shepherd mirror orange promise purpose tortoise porpoise courage cupboard justice cushion
bosom women moustache eager beauty thorough borough
carry marry hurry sorry berry cherry merry ferry happy baby lady body city copy party story study pity duty army
navy lily holy tidy sunny funny penny jelly belly silly hobby lobby puppy daddy buddy muddy fancy mercy""".split(),
    15: """comfortable vegetable chocolate different family interesting probably temperature camera opera
jeopardy vehicle handkerchief catastrophe recipe epitome hyperbole banana potato tomorrow tobacco
mosquito volcano piano spaghetti umbrella""".split(),
    16: """wreck wrap write wrong wrist wrestle knowledge gnaw design muscle subtle soften fasten hasten
island aisle debt plumb crumb numb limb psalm salmon folk yolk chalk""".split(),
    17: """dough plough bough tough trough ought sought fought nought naught taught slaughter laughter draught""".split(),
    18: """ceiling receive deceive perceive conceive seize weird friend field piece niece chief grief thief
siege yield shield""".split(),
    11: """bouquet genre chauffeur beige suite croissant buffet chalet gourmet regime entree depot cliche
fiance marie""".split(),
    12: """chaos character chemist chorus scheme stomach echo psychology phone photo physics phrase science
scissors pneumonia""".split(),
}
# The words of the application's reply texts and grammars that the rules pronounced otherwise than the
# dictionary (found with tools/g2pbench), as roots by their syllable count.
APP_ROOTS = {
    13: """catch choice dates eighth four fourth lasts matched ninth notes picked saved starts switch tasks thanks
trained two used year""".split(),
    14: """allowed answers april attached august button cancel clearly coming command commands complete contacts create
address delete details device dial eighteen email event exit fifteen finished fourteen fourteenth friday hours inbox include item
july loading matches message minutes monday nearby nineteen nineteenth noisy office okay open options picture popup
private received recur refresh repeat repeats replies reply second seconds seven seventh sixteen spelling
started status subject thirteen thirty thursday today training tuesday unread voices wednesday welcome""".split(),
    15: """already anniversary another answering anyway appointment appointments assistant attendee attendees attending
calendar categories category company completed created december deleted department eleven eleventh everything
following history introduce january listening location messages microphone november october original previous priority
recorded recorder recording saturday sensitive sensitivity september seventeen seventeenth tentative thirtieth twentieth""".split(),
}
# Frequent words of everyday English that the letter-to-sound rules read wrongly (found with tools/g2pbench on
# a list of common words of our own choice), as roots by their syllable count.
COMMON_ROOTS = {
    13: """then whole key goal touch walk weight wolf womb won word work world yacht young""".split(),
    14: """ago easy evening member prison public notice poem special woman wonder worry excuse""".split(),
    16: """whistle""".split(),
    15: """remember general however usual several imagine important""".split(),
}
for _number, _words in list(APP_ROOTS.items()) + list(COMMON_ROOTS.items()):
    ROOTS[_number] += _words
# Words of the plain tables read by another part of speech than the dictionary's first (does: the verb, not
# the plural of doe).
PLAIN_POS = {"does": "v"}
# Readings of our own (General American) for application words the festlex dictionary lacks or gives in a form
# that is not General American: (phones, stress pattern). "email" is ee-mail, not a schwa; "okay" has its
# stress on the second syllable; the compounds "inbox" and "popup" keep the full vowel of their second part.
OWN_READINGS = {"email": ("iy m ey l", 12), "okay": ("ow k ey", 21), "inbox": ("ih n b aa k s", 12),
                "popup": ("p aa p ah p", 12),
                # The verb's z and no stress pattern: the word-class root-stress rule stresses the second syllable
                # and gives the noun its s ("excuse me" against "an excuse").
                "excuse": ("ih k s k y uw z", 0)}
ORTHOGRAPHY_3 = {11: "genre", 12: "regime"}  # the one alternative of tables 11 and 12 that sets word_orthography 3
# Table 4: the keys of the 56 entries, in entry order (entry k's result is k). Each entry's statements and
# readings are in ../heteronym_table.cpp; the comment names the readings it chooses between.
TABLE4 = [
    ("rebel", "noun or verb"), ("live", "verb l I v or adjective l Y v"), ("job", "name, noun or verb"),
    ("processe", "plural with a full or a reduced last vowel"), ("articulate", "adjective or verb"),
    ("row", "a line or a quarrel"), ("concord", "the town or the noun"), ("baton", "of Baton-Rouge, or the stick"),
    ("polish", "Polish or polish"), ("bow", "to bend or the weapon"), ("wind", "the verb or the noun"),
    ("abuse", "verb or noun"), ("close", "adjective or verb"), ("contract", "verb or noun"),
    ("desert", "verb or noun"), ("refuse", "verb or noun"), ("moped", "the scooter or the past of mope"),
    ("long", "before a comparative ending or not"), ("hotel", "before its endings"), ("minute", "noun or adjective"),
    ("record", "noun or verb, with the word's number"), ("nice", "Nice or nice"),
    ("perfect", "adjective or verb, with the word's number"), ("bus", "in business or not"),
    ("expert", "adjective or noun"), ("mobile", "noun or adjective"), ("invalid", "noun or adjective"),
    ("instinct", "built reading"), ("instrument", "built reading"), ("exec", "before utive or not"),
    ("employee", "stress by the plural"), ("news", "before paper or not"), ("lima", "the city"),
    ("research", "General American stress"), ("produce", "noun or verb"), ("figure", "General American"),
    ("object", "verb or noun"), ("conduct", "verb or noun"), ("wound", "noun, verb or the past of wind"),
    ("present", "noun or verb"), ("mouth", "noun or verb"), ("resign", "alone or in resignation"),
    ("malign", "before ant or not"), ("separate", "verb or adjective"), ("reading", "Reading or reading"),
    ("wich", "in Greenwich or not"), ("rainier", "the mountain"), ("tear", "to rip or the drop"),
    ("bass", "the fish or the voice"), ("use", "verb or noun"), ("strawberry", "General American"),
    ("gauge", "always"), ("thank", "the interjection thanks"), ("lead", "the metal or to go first"),
    ("sow", "to sow or the pig"), ("read", "present or past"),
]


# Table 5: words whose phones or stress depend on the dialect, the word's stress level or the letters and
# words around them, one entry each in entry order. Each is (key, kind, A, B, pattern A, pattern B, extra):
# A and B are phones ("cmu" for the dictionary's), extra the letter literal a test matches (a word for
# "prev_word"), or for "built" and "ghost" the fixed start and the inserted phone. Kinds, as lexicon_table_5
# runs them:
#   dialect       the English dialect: A; else nothing. Pattern A: B "any" stored in any dialect, "english"
#                 only for the English dialect, "written" when the write succeeded
#   always        A in any dialect; pattern A for the English dialect (B "any": in any dialect)
#   weak_choice   the word's stress level below 0: B with pattern B; else A with pattern A
#   weak_pattern  A (B "english": only for the English dialect); pattern B when the word's stress level is
#                 below 0, else pattern A
#   adj_pattern   A; pattern B when the word is an adjective, else pattern A
#   after         the letters after the window are the literal: A; else B (none: the rule fails)
#   before        the letters just before the window are the literal: A; else B
#   prev_word     a preceding word of the phrase is the literal word: A with pattern A; else B with pattern B
#   next_vowel    the next word begins with a vowel letter: A; else B
#   built         the fixed two phones, the inserted phone, then A; pattern A
#   ghost         the English dialect: the fixed two phones, a flap standing for t, the inserted phone, then A
#   coded         statements and readings written in keyed_tables.cpp (unto, ye, orleans, supposed, aviv)
EX, S = "eh k", "s"
TABLE5 = [
    ("duke", "dialect", "cmu", None, 0, None, None),
    ("unto", "coded", None, None, 0, 0, None),
    ("inland", "adj_pattern", "cmu", None, 21, 12, None),
    ("student", "dialect", "cmu", None, 0, None, None),
    ("ye", "coded", None, None, 0, 0, None),
    ("wich", "before", "ih ch", "w ih ch", 0, 0, "nor"),
    ("assume", "dialect", "cmu", None, 0, None, None),
    ("orleans", "coded", None, None, 0, 0, None),
    ("excellent", "built", "ax l ax n t", None, 100, None, (EX, S)),
    ("exercise", "built", "er s ay z", None, 102, None, (EX, S)),
    ("exodus", "built", "ax d ax s", None, 100, None, (EX, S)),
    ("expert", "built", "p er t", None, 10, None, (EX, S)),
    ("exquisite", "built", "k w ax z ax t", None, 100, None, (EX, S)),
    ("excavate", "built", "k ax v ey t", None, 102, None, (EX, S)),
    ("execute", "built", "ax k y uw t", None, 102, None, (EX, S)),
    ("expedite", "built", "p ih d ay t", None, 102, None, (EX, S)),
    ("extricate", "built", "t r ax k ey t", None, 102, None, (EX, S)),
    ("expletive", "built", "p l ax t ih v", None, 100, None, (EX, S)),
    ("exorcise", "built", "ao r s ay z", None, 102, None, (EX, S)),
    ("expiate", "built", "p iy ey t", None, 102, None, (EX, S)),
    ("cigarette", "always", "cmu", None, 102, None, None),
    ("secretary", "dialect", "cmu", "any", 1020, None, None),
    ("toward", "weak_pattern", "cmu", None, 21, 1, None),
    ("just", "weak_choice", "jh ah s t", "jh ax s t", 0, 0, None),
    ("dictionary", "dialect", "cmu", "any", 1020, None, None),
    ("such", "weak_choice", "s ah ch", "s ax ch", 0, 0, None),
    ("bath", "after", "b ey dh", "b ae th", 0, 0, "e"),
    ("cloth", "after", "k l ow dh", "k l ao th", 0, 0, "es"),
    ("tube", "dialect", "cmu", None, 0, None, None),
    ("towards", "weak_pattern", "cmu", None, 21, 1, None),
    ("amongst", "weak_pattern", "cmu", "english", 21, 1, None),
    ("military", "dialect", "cmu", "any", 1020, None, None),
    ("worce", "after", "w uh s", None, 0, 0, "ster"),
    ("tulip", "dialect", "cmu", None, 0, None, None),
    ("supposed", "coded", None, None, 0, 0, None),
    ("territory", "dialect", "cmu", "any", 1020, None, None),
    ("donate", "always", "cmu", None, 10, None, None),
    ("vibrate", "always", "cmu", None, 10, None, None),
    ("frustrate", "always", "cmu", None, 10, None, None),
    ("necessary", "dialect", "cmu", "written", 1020, None, None),
    ("dictate", "always", "d ih k t ey t", None, 10, None, None),
    ("momentary", "dialect", "cmu", "written", 1020, None, None),
    ("ordinary", "dialect", "cmu", "written", 1020, None, None),
    ("stupid", "dialect", "cmu", None, 0, None, None),
    ("tutor", "dialect", "cmu", None, 0, None, None),
    ("tumor", "dialect", "cmu", None, 0, None, None),
    ("until", "weak_pattern", "cmu", None, 21, 1, None),
    ("offshore", "adj_pattern", "cmu", None, 21, 12, None),
    ("aviv", "coded", None, None, 0, 0, None),
    ("interview", "ghost", "v y uw", None, 0, None, ("ih n", "er")),
    ("inventory", "dialect", "cmu", "any", 1020, None, None),
    ("migrate", "always", "cmu", None, 10, None, None),
    ("rotate", "always", "cmu", None, 10, None, None),
    ("detail", "always", "d iy t ey l", None, 10, None, None),
    ("princess", "always", "cmu", None, 10, None, None),
    ("frontier", "always", "cmu", None, 1, None, None),
    ("resource", "always", "cmu", None, 10, None, None),
    ("mandatory", "dialect", "cmu", "written", 1020, None, None),
    ("monastery", "dialect", "cmu", "written", 1020, None, None),
    ("cemetery", "dialect", "cmu", "written", 1020, None, None),
    ("nuclear", "dialect", "cmu", None, 0, None, None),
    ("voluntary", "dialect", "cmu", None, 0, None, None),
]
WHEN5 = {None: 0, "any": 1, "english": 2, "written": 3}
WHEN_NAMES = ["kind", "any", "english", "written"]
LETTERS = {"a": 1, "e": 2, "i": 3, "o": 4, "u": 5, "b": 11, "c": 12, "d": 13, "f": 14, "g": 15, "h": 16, "j": 17,
           "k": 18, "l": 19, "m": 20, "n": 21, "p": 22, "q": 23, "r": 24, "s": 25, "t": 26, "v": 27, "w": 28, "x": 29,
           "y": 30, "z": 31}


# Table 2: function words and their contracted forms: (word, category, subcat, contrac, number, stress level
# -1 or -2, phones, or None for the dictionary's). Class values are names of value_names.txt.
FUNCTION_WORDS = [
    ("a", "det", "indef", "-", "sg", -2, "ax"), ("an", "det", "indef", "-", "sg", -2, "ax n"),
    ("the", "det", "def", "-", "-", -2, "dh ax"), ("this", "dem", "-", "-", "sg", -1, None),
    ("that", "dem", "that", "-", "sg", -1, None), ("these", "dem", "-", "-", "pl", -1, None),
    ("those", "dem", "-", "-", "pl", -1, None),
    ("i", "pro", "subj", "-", "sg", -1, None), ("me", "pro", "obj", "-", "sg", -1, None),
    ("my", "pro", "poss", "-", "sg", -1, None), ("mine", "pro", "nomposs", "-", "sg", -1, None),
    ("you", "pro", "subj_obj", "-", "ambig", -1, None), ("your", "pro", "poss", "-", "ambig", -1, None),
    ("yours", "pro", "nomposs", "-", "ambig", -1, None), ("he", "pro", "subj", "-", "sg", -1, None),
    ("him", "pro", "obj", "-", "sg", -1, None), ("his", "pro", "poss", "-", "sg", -1, None),
    ("she", "pro", "subj", "-", "sg", -1, None), ("her", "pro", "obj_poss", "-", "sg", -1, None),
    ("hers", "pro", "nomposs", "-", "sg", -1, None), ("it", "pro", "subj_obj", "-", "sg", -1, None),
    ("its", "pro", "poss", "-", "sg", -1, None), ("we", "pro", "subj", "-", "pl", -1, None),
    ("us", "pro", "obj", "-", "pl", -1, None), ("our", "pro", "poss", "-", "pl", -1, None),
    ("ours", "pro", "nomposs", "-", "pl", -1, None), ("they", "pro", "subj", "-", "pl", -1, None),
    ("them", "pro", "obj", "-", "pl", -1, None), ("their", "pro", "poss", "-", "pl", -1, None),
    ("theirs", "pro", "nomposs", "-", "pl", -1, None), ("myself", "pro", "refl", "-", "sg", -1, None),
    ("yourself", "pro", "refl", "-", "sg", -1, None), ("himself", "pro", "refl", "-", "sg", -1, None),
    ("herself", "pro", "refl", "-", "sg", -1, None), ("itself", "pro", "refl", "-", "sg", -1, None),
    ("ourselves", "pro", "refl", "-", "pl", -1, None), ("themselves", "pro", "refl", "-", "pl", -1, None),
    ("am", "aux", "be", "-", "sg", -1, None), ("is", "aux", "be", "-", "sg", -1, None),
    ("are", "aux", "be", "-", "pl", -1, None), ("was", "aux", "be", "-", "sg", -1, None),
    ("were", "aux", "be", "-", "pl", -1, None), ("be", "aux", "be", "-", "-", -1, None),
    ("been", "aux", "be", "-", "-", -1, None), ("being", "aux", "be", "-", "-", -1, None),
    ("have", "aux", "hav", "-", "pl", -1, None), ("has", "aux", "hav", "-", "sg", -1, None),
    ("had", "aux", "hav", "-", "-", -1, None), ("do", "aux", "does", "-", "pl", -1, None),
    ("does", "aux", "does", "-", "sg", -1, "d ah z"), ("did", "aux", "does", "-", "-", -1, None),
    ("will", "aux", "modal", "-", "-", -1, None), ("would", "aux", "modal", "-", "-", -1, None),
    ("shall", "aux", "modal", "-", "-", -1, None), ("should", "aux", "modal", "-", "-", -1, None),
    ("can", "aux", "modal", "-", "sg", -1, None), ("could", "aux", "modal", "-", "-", -1, None),
    ("may", "aux", "modal", "-", "-", -1, None), ("might", "aux", "modal", "-", "-", -1, None),
    ("must", "aux", "modal", "-", "sg", -1, None),
    ("isn't", "aux", "be", "negat", "sg", -1, "ih z ax n t"), ("aren't", "aux", "be", "negat", "pl", -1, "aa r n t"),
    ("wasn't", "aux", "be", "negat", "sg", -1, "w ah z ax n t"),
    ("weren't", "aux", "be", "negat", "pl", -1, "w er n t"),
    ("don't", "aux", "does", "negat", "pl", -1, "d ow n t"),
    ("doesn't", "aux", "does", "negat", "sg", -1, "d ah z ax n t"),
    ("didn't", "aux", "does", "negat", "-", -1, "d ih d ax n t"),
    ("haven't", "aux", "hav", "negat", "pl", -1, "hh ae v ax n t"),
    ("hasn't", "aux", "hav", "negat", "sg", -1, "hh ae z ax n t"),
    ("hadn't", "aux", "hav", "negat", "-", -1, "hh ae d ax n t"),
    ("can't", "aux", "modal", "negat", "-", -1, "k ae n t"), ("won't", "aux", "modal", "negat", "-", -1, "w ow n t"),
    ("wouldn't", "aux", "modal", "negat", "-", -1, "w uh d ax n t"),
    ("shouldn't", "aux", "modal", "negat", "-", -1, "sh uh d ax n t"),
    ("couldn't", "aux", "modal", "negat", "-", -1, "k uh d ax n t"),
    ("mustn't", "aux", "modal", "negat", "-", -1, "m ah s ax n t"),
    ("shan't", "aux", "modal", "negat", "-", -1, "sh ae n t"),
    ("needn't", "aux", "modal", "negat", "-", -1, "n iy d ax n t"),
    ("ain't", "aux", "be", "negat", "-", -1, "ey n t"),
    # "I" with the contracted "am", which the contraction table (the auxiliaries 'd 'll 're 've) does not split.
    ("i'm", "pro", "be", "auxil", "sg", -1, "ay m"),
    ("of", "prep", "of", "-", "-", -2, "ax v"), ("to", "prep", "inf", "-", "-", -2, "t ax"),
    ("in", "prep", "-", "-", "-", -1, None), ("on", "prep", "-", "-", "-", -1, None),
    ("at", "prep", "-", "-", "-", -1, "ax t"), ("by", "prep", "-", "-", "-", -1, None),
    ("for", "prep", "-", "-", "-", -1, "f er"), ("with", "prep", "-", "-", "-", -1, None),
    ("from", "prep", "-", "-", "-", -1, "f r ax m"), ("into", "prep", "-", "-", "-", -1, None),
    ("onto", "prep", "-", "-", "-", -1, None), ("about", "prep", "-", "-", "-", -1, None),
    ("over", "prep", "-", "-", "-", -1, None), ("under", "prep", "-", "-", "-", -1, None),
    ("through", "prep", "-", "-", "-", -1, None), ("between", "prep", "-", "-", "-", -1, None),
    ("after", "prep", "-", "-", "-", -1, None), ("before", "prep", "-", "-", "-", -1, None),
    ("without", "prep", "-", "-", "-", -1, None), ("within", "prep", "-", "-", "-", -1, None),
    ("upon", "prep", "-", "-", "-", -1, None), ("among", "prep", "-", "-", "-", -1, None),
    ("across", "prep", "-", "-", "-", -1, None), ("against", "prep", "-", "-", "-", -1, None),
    ("along", "prep", "-", "-", "-", -1, None), ("around", "prep", "-", "-", "-", -1, None),
    ("behind", "prep", "-", "-", "-", -1, None), ("below", "prep", "-", "-", "-", -1, None),
    ("beneath", "prep", "-", "-", "-", -1, None), ("beside", "prep", "-", "-", "-", -1, None),
    ("beyond", "prep", "-", "-", "-", -1, None), ("despite", "prep", "-", "-", "-", -1, None),
    ("during", "prep", "-", "-", "-", -1, None), ("except", "prep", "-", "-", "-", -1, None),
    ("throughout", "prep", "-", "-", "-", -1, None),
    ("and", "conj", "coord", "-", "-", -2, "ax n d"), ("or", "conj", "coord", "-", "-", -1, None),
    ("but", "conj", "coord", "-", "-", -1, None), ("nor", "conj", "coord", "-", "-", -1, None),
    ("if", "conj", "subord", "-", "-", -1, None), ("because", "conj", "subord", "-", "-", -1, None),
    ("unless", "conj", "subord", "-", "-", -1, None), ("whether", "conj", "subord", "-", "-", -1, None),
    ("while", "conj", "subord", "-", "-", -1, None), ("whereas", "conj", "subord", "-", "-", -1, None),
    ("though", "conj", "subord", "-", "-", -1, None),
    ("than", "conj", "than", "-", "-", -1, "dh ax n"), ("as", "adv", "as", "-", "-", -1, "ax z"),
    ("so", "adv", "so", "-", "-", -1, None), ("not", "not", "-", "-", "-", -1, None),
    ("very", "adv", "very", "-", "-", -1, None), ("there", "there", "-", "-", "-", -1, None),
    ("what", "wh", "-", "-", "-", -1, None), ("who", "wh", "-", "-", "-", -1, None),
    ("whom", "wh", "-", "-", "-", -1, None), ("whose", "wh", "-", "-", "-", -1, None),
    ("which", "wh", "-", "-", "-", -1, None), ("when", "wh", "-", "-", "-", -1, None),
    ("where", "wh", "-", "-", "-", -1, None), ("why", "wh", "-", "-", "-", -1, None),
    ("how", "wh", "-", "-", "-", -1, None), ("some", "quant", "quantif", "-", "-", -1, "s ax m"),
    ("any", "quant", "quantif", "-", "-", -1, None), ("all", "quant", "quantif", "-", "pl", -1, None),
    ("each", "quant", "quantif", "-", "sg", -1, None), ("every", "quant", "quantif", "-", "sg", -1, None),
    ("no", "det", "-", "-", "-", -1, None),
    # Particles of names, function words only before a capitalised name: "van Gogh", "de Gaulle", "von Braun".
    ("von", "prep", "foreign", "-", "-", -1, "v aa n"), ("van", "prep", "foreign", "-", "-", -1, "v ae n"),
    ("de", "prep", "foreign", "-", "-", -1, "d ax"),
    # Adverbs taken here only before the apostrophe of a contraction ("here's", "now's"); alone they are left
    # to the word-class lists.
    ("here", "adv", "-", "-", "-", -1, None), ("now", "adv", "tim", "-", "-", -1, None),
    # Poetic contractions, read as the words they shorten and written as them for the later rules.
    ("o'er", "prep", "-", "-", "-", -1, "ow r"), ("ne'er", "adv", "-", "-", "-", -1, "n eh r"),
    ("e'er", "adv", "-", "-", "-", -1, "eh r"),
]
# The words of the word-class driver (wordclass_english_driver): their entry gives the phones and the stress
# level only, so that the driver decides their class from the neighbours in the word-class passes ("the can of
# soup", "a coal mine", "the will"); "that" keeps its subcat, which the phrase and word-context rules read.
DRIVER_WORDS = {"am", "being", "can", "does", "may", "might", "mine", "must", "will"}
FUNCTION_WORDS = [(w, "-", "-", "-", "-", lv, ph) if w in DRIVER_WORDS else
                  (w, "-", sub, con, "-", lv, ph) if w == "that" else (w, cat, sub, con, num, lv, ph)
                  for w, cat, sub, con, num, lv, ph in FUNCTION_WORDS]
# Tests some table-2 actions make before they write; a failing test leaves the word to the other rules.
#   name_particle  the word is lower-case and the next word begins with an upper-case letter
#   not_capitals   not written in capitals among words that are not ("US", "IT": abbreviations)
#   not_after_name not right after a capitalised word that does not begin the phrase ("Henry I")
#   apostrophe_letter an apostrophe follows the word's span inside the word, and a letter follows it ("here's")
# Strong forms of the function words whose table reading is their weak form: the reading a word takes when it
# ends up stressed, or ends its intonation phrase ("at" read alone, "who is it for"). General American, as the
# pronouncing dictionary's stressed variants give them.
STRONG_FORMS = {"a": "ey", "an": "ae n", "and": "ae n d", "as": "ae z", "at": "ae t", "for": "f ao r",
                "from": "f r ah m", "of": "ah v", "to": "t uw"}
TABLE2_TESTS = {"von": "name_particle", "van": "name_particle", "de": "name_particle", "us": "not_capitals",
                "it": "not_capitals", "i": "not_after_name", "here": "apostrophe_letter",
                "now": "apostrophe_letter"}
# The letters a table-2 action writes over its span besides the phones.
TABLE2_LETTERS = {"o'er": "over", "ne'er": "never", "e'er": "ever"}


def read_dict(path):
    entries = {}
    pat = re.compile(r'\("([^"]+)" (\S+) \((.*)\)\)\s*$')
    with open(path, encoding="latin-1") as f:
        for line in f:
            m = pat.match(line)
            if not m:
                continue
            sylls = [(s.split(), int(d)) for s, d in re.findall(r"\(\(([^()]*)\) (\d)\)", m.group(3))]
            entries.setdefault(m.group(1), []).append((m.group(2), sylls))
    return entries


def stress_digits(sylls):
    digits = [1 if d else 0 for _, d in sylls]
    stressed = [i for i, d in enumerate(digits) if d]
    if len(stressed) > 1:
        primary = stressed[-1]
        if primary == len(digits) - 1:
            primary = stressed[-2]
        digits = [0 if not d else (1 if i == primary else 2) for i, d in enumerate(digits)]
    return digits


def phones_of(sylls):
    out = []
    for k, (ph, d) in enumerate(sylls):
        for j, p in enumerate(ph):
            code = PHONES[p]
            if p == "ah" and d == 0:
                code = PHONES["ax"]
            # The flap: t or d opening an unstressed syllable after a vowel or r.
            if p in ("t", "d") and j == 0 and d == 0 and k > 0 and len(ph) > 1 and ph[1] in VOWELS:
                prev = sylls[k - 1][0][-1]
                if prev in VOWELS or prev == "r":
                    code = FLAP
            out.append(code)
    return out


def pattern_of(sylls):
    if len(sylls) < 2:
        return 0
    return int("".join(str(d) for d in stress_digits(sylls)))


def pick(entries, word, pos=None):
    forms = entries.get(word)
    if not forms:
        return None
    if pos:
        for p, s in forms:
            if p.startswith(pos):
                return s
        return None
    for wanted in ("nil", "n"):
        for p, s in forms:
            if p == wanted:
                return s
    return forms[0][1]


def write_table(number, name, comment, rows):
    path = os.path.join(TABLES, "%02d_%s.txt" % (number, name))
    with open(path, "w") as f:
        f.write("# Table %d: %s\n" % (number, comment))
        f.write("# Written by tts/program/rules/lexicon/gen/make_lexicon_tables.py from the CMU pronouncing "
                "dictionary (festlex-cmu).\n")
        for key, alt, role in rows:
            f.write("%-16s -  -  %3d  %s\n" % (key, alt, role))


def cpp_phones(codes):
    return "{" + ", ".join(str(c) for c in codes) + "}"


def names(codes):
    return " ".join(NAMES[c] for c in codes)


def main():
    entries = read_dict(DICT)
    cpp = []
    plain = {22: WHOLE_WORDS, 27: DIALECT_WORDS}
    plain.update(ROOTS)
    sizes = {22: 113, 27: 37, 13: 264, 14: 176, 15: 289, 16: 140, 17: 115, 18: 105, 11: 287, 12: 265}
    titles = {22: ("whole_words", "whole words whose spelling misleads (lexicon_table_22)"),
              27: ("dialect_words", "words read in their General American form (lexicon_table_27, English dialect)"),
              13: ("roots_1", "one-syllable roots (lexicon_table_13)"),
              14: ("roots_2", "two-syllable roots (lexicon_table_14)"),
              15: ("roots_3", "roots of three or more syllables (lexicon_table_15)"),
              16: ("silent_letters", "roots with silent letters (lexicon_table_16)"),
              17: ("ough_roots", "roots with ough and augh (lexicon_table_17)"),
              18: ("vowel_digraphs", "roots with ei and ie (lexicon_table_18)"),
              11: ("french_loans", "French loans (lexicon_table_11)"),
              12: ("greek_latin", "Greek and Latin spellings (lexicon_table_12)")}
    seen_whole = set()
    plain_ids = []
    for number in (22, 27, 13, 14, 15, 16, 17, 18, 11, 12):
        words = []
        for w in plain[number]:
            if w in words or (number == 22 and w in DIALECT_WORDS):
                continue
            if w not in OWN_READINGS and pick(entries, w, PLAIN_POS.get(w)) is None:
                print("no dictionary entry for %r: left out" % w, file=sys.stderr)
                continue
            words.append(w)
        words = sorted(words)
        # A word past the table's size would be lost without a word; in table 15 alternative 82 is the
        # suffix-context reading of "hous", which a word's alternative must not take.
        limit = 81 if number == 15 else sizes[number]
        if len(words) > limit:
            sys.exit("table %d: %d words, at most %d" % (number, len(words), limit))
        rows, alts = [], []
        for i, w in enumerate(words, 1):
            if w in OWN_READINGS:
                codes, pat = [PHONES[p] for p in OWN_READINGS[w][0].split()], OWN_READINGS[w][1]
            else:
                s = pick(entries, w, PLAIN_POS.get(w))
                codes, pat = phones_of(s), pattern_of(s)
            rows.append((w, i, names(codes) + ("  stress %d" % pat if pat else "")))
            orth = 1 if ORTHOGRAPHY_3.get(number) == w else 0
            alts.append("    {kP%d_%d, %d, %d, %s},  // %s" % (number, i, len(codes), pat, "true" if orth else "false", w))
            cpp.append("constexpr std::uint8_t kP%d_%d[] = %s;" % (number, i, cpp_phones(codes)))
        if number == 15:
            # Alternative 82: the root "hous", read with s, or with z before a suffix beginning "ed", "es", "t"
            # or "ing" ("housed", "houses", "housing").
            rows.append(("hous", 82, "h W s, before a suffix e+d, e+s, t or ing: h W z"))
        write_table(number, titles[number][0], titles[number][1], rows)
        cpp.append("constexpr TableAlternative kTable%d[] = {\n%s\n};" % (number, "\n".join(alts)))
        plain_ids.append(number)
    cpp.append("constexpr std::uint8_t kSuffixContextA[] = %s, kSuffixContextB[] = %s;"
               % (cpp_phones([PHONES[p] for p in ("hh", "aw", "s")]), cpp_phones([PHONES[p] for p in ("hh", "aw", "z")])))
    # Table 4: the keys; the entries are rule code.
    assert len(TABLE4) == 56, len(TABLE4)
    write_table(4, "heteronyms", "words and word beginnings read by their use; each key's result is its entry in "
                "lexicon_table_4 (heteronym_table.cpp), which chooses between the readings named", 
                [(w, i, role) for i, (w, role) in enumerate(TABLE4, 1)])
    # Table 5: readings by dialect, stress level and context.
    rows, alts = [], []
    for i, (w, kind, a, b, pa, pb, extra) in enumerate(TABLE5, 1):
        def codes_of(f):
            if f == "cmu":
                return phones_of(pick(entries, w))
            return [PHONES[p] for p in f.split()] if f else []
        ca = codes_of(a)
        cb = codes_of(b) if b not in (None, "any", "english", "written") else []
        fixed, inserted, lit = [], 0, []
        if kind in ("built", "ghost"):
            fixed, inserted = [PHONES[p] for p in extra[0].split()], PHONES[extra[1]]
        elif extra:
            lit = [LETTERS[c] for c in extra]
        when = WHEN5[b] if kind in ("dialect", "always", "weak_pattern") else 0
        desc = names(fixed) + (" +%s " % NAMES[inserted] if inserted else "") + names(ca)
        if cb:
            desc += " | " + names(cb)
        rows.append((w, i, "%s %s%s" % (kind, desc, " (%s)" % extra if lit else "")))
        cpp.append("constexpr std::uint8_t kP5_%da[] = %s, kP5_%db[] = %s, kP5_%dp[] = %s, kL5_%d[] = %s;" %
                   (i, cpp_phones(ca), i, cpp_phones(cb or [0]), i, cpp_phones(fixed or [0]), i,
                    cpp_phones(lit or [0])))
        alts.append("    {ContextKind::%s, PatternWhen::%s, {kP5_%da, %d, %d}, {kP5_%db, %d, %d}, {kP5_%dp, %d, 0}, %d, kL5_%d, %d},  // %s" %
                    (kind, WHEN_NAMES[when], i, len(ca), pa, i, len(cb), pb or 0, i, len(fixed), inserted, i, len(lit), w))
    assert len(rows) == 62, len(rows)
    write_table(5, "context_words", "words read by dialect, stress level and context (lexicon_table_5)", rows)
    cpp.append("constexpr ContextEntry kTable5[] = {\n%s\n};" % "\n".join(alts))
    # Table 2: function words.
    rows, alts = [], []
    for w, cat, sub, con, num, level, ph in sorted(FUNCTION_WORDS)[:211]:
        i = len(rows) + 1
        codes = [PHONES[p] for p in ph.split()] if ph else phones_of(pick(entries, w))
        rows.append((w, i, "%s %s %s %s %d: %s" % (cat, sub, con, num, level, names(codes))))
        cpp.append("constexpr std::uint8_t kP2_%d[] = %s;" % (i, cpp_phones(codes)))
        test = TABLE2_TESTS.get(w, "none")
        if test != "none":
            rows[-1] = (w, i, rows[-1][2] + " (%s)" % test)
        strong = [PHONES[p] for p in STRONG_FORMS[w].split()] if w in STRONG_FORMS else []
        if strong:
            cpp.append("constexpr std::uint8_t kS2_%d[] = %s;" % (i, cpp_phones(strong)))
        letters = TABLE2_LETTERS.get(w)
        if letters:
            rows[-1] = (w, i, rows[-1][2] + " (written %s)" % letters)
        alts.append('    {"%s", "%s", "%s", "%s", %d, {kP2_%d, %d, 0}, FunctionWordTest::%s, {%s, %d, 0}, %s},  // %s' %
                    (cat, sub, con, num, level, i, len(codes), test,
                     "kS2_%d" % i if strong else "nullptr", len(strong),
                     '"%s"' % letters if letters else "nullptr", w))
    write_table(2, "function_words", "function words and their contracted forms, with their word class "
                "(lexicon_table_2)", rows)
    cpp.append("constexpr FunctionWord kTable2[] = {\n%s\n};" % "\n".join(alts))
    with open(OUT_CPP, "w") as f:
        f.write("// Phones and stress patterns of the lexicon's keyed-table alternatives, generated by\n"
                "// tts/program/rules/lexicon/gen/make_lexicon_tables.py from the CMU pronouncing dictionary "
                "(festlex-cmu);\n// not edited by hand. Phone codes are those of phones.txt.\n")
        f.write('#include "lexicon_rules.h"\n\nnamespace tts::program::lex {\nnamespace {\n\n')
        f.write("\n".join(cpp))
        f.write("\n\nconstexpr PlainTable kPlainTables[] = {\n")
        for n in plain_ids:
            f.write("    {%d, kTable%d, static_cast<int>(std::size(kTable%d))},\n" % (n, n, n))
        f.write("};\n\n}  // namespace\n\n")
        f.write("const PlainTable* plainTable(int number)\n{\n    for (const PlainTable& t : kPlainTables)\n"
                "        if (t.number == number) return &t;\n    return nullptr;\n}\n\n")
        f.write("const ContextEntry* contextEntries(int* count)\n{\n"
                "    *count = static_cast<int>(std::size(kTable5));\n    return kTable5;\n}\n\n"
                "void suffixContextReadings(Reading* a, Reading* b)\n{\n"
                "    *a = Reading{kSuffixContextA, 3, 0};\n    *b = Reading{kSuffixContextB, 3, 0};\n}\n\n"
                "const FunctionWord* functionWords(int* count)\n{\n"
                "    *count = static_cast<int>(std::size(kTable2));\n    return kTable2;\n}\n\n"
                "}  // namespace tts::program::lex\n")


if __name__ == "__main__":
    main()

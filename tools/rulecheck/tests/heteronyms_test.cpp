// English heteronyms in whole sentences through the rulecheck tool: each word in both of its readings, as
// the words around it choose them, so that a change in the word classes or the lexicon that flips one shows.
#include <gtest/gtest.h>

#include <string>

#include "test_support/tool_run.h"

namespace rulecheck_test {
namespace {

using tooltest::Result;

// The phones of the first utterance of `text` after the pronunciation phase, as " p1 p2 ... " with the
// fields left out.
std::string phonesOf(const std::string& text, Result& r)
{
    r = tooltest::runCommand(std::string(RULECHECK_BIN) + " --phase pronunciation '" + text + "' 2>&1");
    const std::size_t at = r.out.find("\nphone: ");
    if (at == std::string::npos) return "";
    const std::size_t end = r.out.find('\n', at + 1);
    const std::string l = r.out.substr(at + 8, end - at - 8);
    std::string phones = " ";
    int depth = 0;
    for (char ch : l) {
        if (ch == '{') ++depth;
        if (depth == 0 && ch != '|' && ch != '}' && !(ch == ' ' && phones.back() == ' ')) phones += ch;
        if (ch == '}') --depth;
    }
    if (phones.back() != ' ') phones += ' ';
    return phones;
}

TEST(Heteronyms, EachReadingIsChosenByItsSentence)
{
    struct Reading {
        const char* text;
        const char* word;  // the reading's phones, which must stand in the phone line
        const char* other;  // the other reading's phones, which must not
    } cases[] = {
        // live: the verb after a subject or in a question, the adjective as a predicate after be and before the
        // nouns of its list.
        {"The show is live.", "l Y", "l I v"},
        {"The concert was live.", "l Y", "l I v"},
        {"They are live now.", "l Y", "l I v"},
        {"We heard live music.", "l Y", "l I v"},
        {"I live here.", "l I v", "l Y"},
        {"Where do you live?", "l I v", "l Y"},
        {"They live in Boston.", "l I v", "l Y"},
        {"They live near the station.", "l I v", "l Y"},
        {"The game is live now.", "l Y", "l I v"},
        {"The show goes live tonight.", "l Y", "l I v"},
        {"They played live.", "l Y", "l I v"},
        {"Long live the king.", "l I v", "l Y"},
        {"Live here.", "l I v", "l Y"},
        {"They live in separate rooms.", "s E p r x t", "s E p R e t"},
        {"Live bait works best.", "l Y", "l I v"},
        {"Do you live near here?", "l I v", "l Y"},
        {"The wire is live.", "l Y", "l I v"},
        // wind: the noun, and the verb by its class and object or by its endings.
        {"Please wind the clock.", "w Y", "w I n d"},
        {"Wind the rope around the post.", "w Y", "w I n d"},
        {"I will wind it up.", "w Y", "w I n d"},
        {"The wind is cold.", "w I n d", "w Y"},
        {"A strong wind blew.", "w I n d", "w Y"},
        {"The winding road.", "w Y", "w I n d"},
        {"The windows are open.", "w I n d", "w Y"},
        {"The wind blew all night.", "w I n d", "w Y"},
        {"The wind was strong.", "w I n d", "w Y"},
        {"Wind your watch.", "w Y", "w I n d"},
        {"He winds the clock.", "w Y", "w I n d"},
        {"The winds howled.", "w I n d", "w Y"},
        {"They wind down.", "w Y", "w I n d"},
        // close: the verb before its object and after a subject, the adjective before to and a noun.
        {"Close the door.", "k l o z", "k l o s"},
        {"The shop is close to the station.", "k l o s", "k l o z"},
        {"We close at five.", "k l o z", "k l o s"},
        {"He closes the door.", "k l o z x z", "k l o s x z"},
        {"The shop closes early.", "k l o z x z", "k l o s x z"},
        {"He is a close friend.", "k l o s", "k l o z"},
        {"Close the window.", "k l o z", "k l o s"},
        {"They close the shop at six.", "k l o z", "k l o s"},
        {"The house is close.", "k l o s", "k l o z"},
        {"Stay close.", "k l o s", "k l o z"},
        // lead: the metal, and the verb before what is led.
        {"Lead the way.", "l i", "l E"},
        {"The pipe is made of lead.", "l E", "l i"},
        {"She will lead the team.", "l i", "l E"},
        {"Lead is a heavy metal.", "l E", "l i"},
        {"The road leads to town.", "l i", "l E"},
        {"She took the lead.", "l i", "l E"},
        {"Lead pipes are dangerous.", "l E", "l i"},
        {"Will you lead us?", "l i", "l E"},
        {"He led the team.", "l E", "l i"},
        // read: the present, and the past after a singular subject, have or a past adverb.
        {"I read books every day.", "r i d", "r E d"},
        {"Yesterday she read the letter.", "r E d", "r i d"},
        {"I have read that book.", "r E d", "r i d"},
        {"Please read the message.", "r i d", "r E d"},
        {"I like to read.", "r i d", "r E d"},
        {"He read it last week.", "r E", "r i d"},
        // ... and before a word of past time later in the phrase, also after "I".
        {"I read it yesterday.", "r E F", "r i F"},  // the d a flap before "it"
        {"I read the news an hour ago.", "r E d", "r i d"},
        {"I read it now.", "r i F", "r E F"},
        {"I read the last page first.", "r i d", "r E d"},
        // tear: the drop, and the verb before up or an object.
        {"A tear ran down her cheek.", "t i r", "t E r"},
        {"Do not tear the paper.", "t E r", "t i r"},
        {"He will tear it up.", "t E r", "t i r"},
        {"Tears fell from her eyes.", "t i r", "t E r"},
        {"They tear down the old house.", "t E r", "t i r"},
        {"Tear the paper.", "t E r", "t i r"},
        {"Tear this page out.", "t E r", "t i r"},
        {"A tear fell.", "t i r", "t E r"},
        // lives: the verb, and the plural of life after a determiner, possessive, number or quantifier.
        {"Cats have nine lives.", "l Y y v z", "l I v z"},
        {"Their lives changed.", "l Y y v z", "l I v z"},
        {"He saved many lives.", "l Y y v z", "l I v z"},
        {"She lives here.", "l I v z", "l Y y v z"},
        {"Ann lives in Paris.", "l I v z", "l Y y v z"},
        // does: the auxiliary, and the plural of doe after a count.
        {"Two does and a buck.", "d o z", "d A z"},
        {"We saw three does in the field.", "d o z", "d A z"},
        {"He does it.", "d A z", "d o z"},
        {"What does she want?", "d A z", "d o z"},
        // wound: the injury, and the past of wind after a subject.
        {"The wound is healing.", "w u n d", "w Y w n d"},
        {"He wound the clock.", "w Y w n d", "w u n d"},
        {"The wound was deep.", "w u n d", "w Y w n d"},
        {"He wound the rope around the post.", "w Y w n d", "w u n d"},
        {"The nurse dressed the wound.", "w u n d", "w Y w n d"},
        {"The wound has healed.", "w u n d", "w Y w n d"},
        {"She wound the yarn into a ball.", "w Y w n d", "w u n d"},
        // bow: to bend, and the knot.
        {"They bow down.", "b Y w", "b o"},
        {"She tied a bow.", "b o", "b Y w"},
        {"Bow to the queen.", "b Y w", "b o"},
        {"She bowed to the audience.", "b Y w", "b o"},
        {"He wears a bow tie.", "b o", "b Y w"},
        {"She shot an arrow from her bow.", "b o", "b Y w"},
        // row: a line and to row, and a quarrel.
        {"They row the boat.", "r o", "r Y w"},
        {"The front row.", "r o", "r Y w"},
        {"They had an angry row.", "r Y w", "r o"},
        {"A row with the neighbours.", "r Y w", "r o"},
        {"We sat in the first row.", "r o", "r Y w"},
        {"They row across the lake.", "r o", "r Y w"},
        // bass: the voice, and the fish.
        {"He plays the bass.", "b e s", "b @ s"},
        {"We caught a sea bass.", "b @ s", "b e s"},
        {"He sings bass.", "b e s", "b @ s"},
        {"Turn up the bass.", "b e s", "b @ s"},
        // use: the verb and the noun.
        {"I use a pen.", "y u z", "y u s"},
        {"What is the use of it?", "y u s", "y u z"},
        {"We use it every day.", "y u z", "y u s"},
        {"It is no use.", "y u s", "y u z"},
        {"The use of force.", "y u s", "y u z"},
        {"Can I use your phone?", "y u z", "y u s"},
        // excuse: the verb, stressed on its second syllable, with z before its object or after a subject; the
        // noun with s after a determiner or possessive.
        {"Excuse me.", "I k s k y u z m", "k y u s"},
        {"Excuse me, where is the station?", "k s k y u z", "k y u s"},
        {"Please excuse us.", "k s k y u z", "k y u s"},
        {"I excuse him.", "k s k y u z", "k y u s"},
        {"Excuse the mess.", "k s k y u z", "k y u s"},
        {"That is no excuse.", "I k s k y u s", "k y u z"},
        {"What is your excuse?", "k s k y u s", "k y u z"},
        {"He gave a poor excuse.", "k s k y u s", "k y u z"},
        // Its inflected forms find the root: the verb's z before -d and -es, the noun's s in its plural.
        {"He excused me.", "I k s k y u z d", "k A s"},
        {"She excused herself.", "I k s k y u z d", "k A s"},
        {"He excuses us.", "I k s k y u z x z", "k A s"},
        {"Two excuses.", "I k s k y u s x z", "k A s"},
        {"Your excuses are poor.", "I k s k y u s x z", "k A s"},
        {"Stop excusing him.", "I k s k y u z I G", "k A s"},
        // misuse, abuse: the noun after an article or a possessive, the verb after to or a subject.
        {"The misuse.", "m I s y u s", "y u z"},
        {"His misuse of funds.", "m I s y u s", "y u z"},
        {"The deliberate misuse.", "m I s y u s", "y u z"},
        {"To misuse it.", "m I s y u z", "y u s"},
        {"We misuse it.", "m I s y u z", "y u s"},
        {"Their abuse.", "x b y u s", "y u z"},
        // After a verb that takes an object it is that object, the noun; not after a verb of motion.
        {"Prevent misuse.", "m I s y u s", "y u z"},
        {"Avoid misuse.", "m I s y u s", "y u z"},
        {"Report misuse now.", "m I s y u s", "y u z"},
        {"Go use it.", "g o y u z", "y u s"},
        // minute: the noun, and the adjective as a predicate or before what it measures.
        {"Wait a minute.", "m I n x t", "m Y n u t"},
        {"The changes are minute.", "m Y", "m I n x t"},
        {"Minute details matter.", "m Y", "m I n x t"},
        {"It takes a minute.", "m I n x t", "m Y n u t"},
        {"Give me a minute.", "m I n x t", "m Y n u t"},
        // desert, refuse, conduct: the verb by its class or before its object, else the noun.
        {"They walked across the desert.", "d E z R t", "d I z R t"},
        {"Soldiers desert the army.", "d I z R t", "d E z R t"},
        {"Desert the army.", "d I z R t", "d E z R t"},
        {"I refuse to go.", "r I f y u z", "r E f y u s"},
        {"Take out the refuse.", "r E f y u s", "r I f y u z"},
        {"The refuse was collected.", "r E f y u s", "r I f y u z"},
        {"Refuse the offer.", "r I f y u z", "r E f y u s"},
        {"The Sahara is a desert.", "d E z R t", "d I z R t"},
        {"Do not desert me.", "d I z R t", "d E z R t"},
        {"They refuse to pay.", "r I f y u z", "r E f y u s"},
        {"He will refuse.", "r I f y u z", "r E f y u s"},
        {"They conduct research.", "k x n d", "k a n d"},
        {"His conduct was poor.", "k a n d", "k x n d"},
        {"The code of conduct.", "k a n d", "k x n d"},
        // produce: the verb after a subject, the noun after a determiner or an adjective.
        {"They produce cars.", "p r x", "p r o"},
        {"We sell local produce.", "p r o", "p r x"},
        {"The produce is fresh.", "p r o", "p r x"},
        {"Factories produce goods.", "p r x", "p r o"},
        {"She bought some produce.", "p r o", "p r x"},
        {"Conduct the orchestra.", "k x n d", "k a n d"},
        {"His conduct was good.", "k a n d", "k x n d"},
        {"The farm sells its produce.", "p r o", "p r x"},
        {"We will produce a report.", "p r x", "p r o"},
        // contract, separate: the verb after its subject or before its object, else the noun or adjective.
        {"Sign the contract.", "k a n t r @ k t", "k x n t r @ k t"},
        {"The contract was signed.", "k a n t r @ k t", "k x n t r @ k t"},
        {"Separate the eggs.", "s E p R e t", "s E p r x t"},
        {"Keep them separate.", "s E p r x t", "s E p R e t"},
        {"We signed a new contract.", "k a n t r @ k t", "k x n t r @ k t"},
        {"Metals contract when cooled.", "k x n t r @ k t", "k a n t r @ k t"},
        {"You may contract the flu.", "k x n t r @ k t", "k a n t r @ k t"},
        {"We separate the waste.", "s E p R e t", "s E p r x t"},
        {"The sales contract was signed.", "k a n t r @ k t", "k x n t r @ k t"},
        {"They contract the work out.", "k x n t r @ k t", "k a n t r @ k t"},
        {"Muscles contract.", "k x n t r @ k t", "k a n t r @ k t"},
        // polish and Polish, reading and Reading: a capital that only begins the sentence says nothing.
        {"Polish the shoes.", "p a l I S", "p o l I S"},
        {"She is Polish.", "p o l I S", "p a l I S"},
        {"She wants to polish her nails.", "p a l I S", "p o l I S"},
        {"Polish food is good.", "p o l I S", "p a l I S"},
        {"Reading is fun.", "r i", "r E"},
        {"Reading books helps.", "r i", "r E"},
        {"We drove to Reading.", "r E", "r i"},
        {"I polish my car.", "p a l I S", "p o l I S"},
        {"He speaks Polish.", "p o l I S", "p a l I S"},
        // invalid: the adjective, and the noun after an article.
        {"The card is invalid.", "I n v @ l x d", "I n v x l x d"},
        {"My password is invalid.", "I n v @ l x d", "I n v x l x d"},
        {"She cared for an invalid.", "I n v x l x d", "I n v @ l x d"},
        // perfect: the adjective, and the verb after an auxiliary.
        {"It is a perfect day.", "p R f x k t", "p R f E k t"},
        {"He will perfect the method.", "p R f E k t", "p R f x k t"},
        {"This is perfect.", "p R f x k t", "p R f E k t"},
        {"We must perfect our skills.", "p R f E k t", "p R f x k t"},
        // object: the verb after a subject, the noun after a determiner.
        {"I object to that.", "x b", "a b"},
        {"What is that object?", "a b", "x b"},
        {"We object.", "x b", "a b"},
        {"I saw the object.", "a b", "x b"},
        {"The object is red.", "a b", "x b"},
        {"Does anyone object?", "x b", "a b"},
        {"The main object is clear.", "a b", "x b"},
        {"Everyone objects.", "x b", "a b"},
        // record, present, abuse, rebel: noun or verb by the class and the words around.
        {"Record the call.", "r x k", "r E k"},
        {"I bought a record.", "r E k", "r x k"},
        {"They record music.", "r x k", "r E k"},
        {"Present the plan.", "p r i z E n t", "p r E z x n t"},
        {"I got a present.", "p r E z x n t", "p r i z E n t"},
        {"They present the award.", "p r i z E n t", "p r E z x n t"},
        {"Do not abuse it.", "x b y u z", "x b y u s"},
        {"Drug abuse is common.", "x b y u s", "x b y u z"},
        {"They rebel against the king.", "r x b E l", "r E b x l"},
        {"He is a rebel.", "r E b x l", "r x b E l"},
        {"We record every meeting.", "r x k", "r E k"},
        {"She broke the world record.", "r E k", "r x k"},
        {"Keep a record of it.", "r E k", "r x k"},
        {"He presents the news.", "p r i z E n t", "p r E z x n t"},
        {"At present we are busy.", "p r E z x n t", "p r i z E n t"},
        {"All members were present.", "p r E z x n t", "p r i z E n t"},
        {"Do not abuse your power.", "x b y u z", "x b y u s"},
        {"Abuse of power is a crime.", "x b y u s", "x b y u z"},
        // Inflected forms: the stem keeps its re-, de- or con- and reads by its use, with its ending after it.
        {"Records show it.", "r E k R d z", "r x k a r d z"},
        {"The records were lost.", "r E k R d z", "r x k a r d z"},
        {"He records music.", "r x k a r d z", "r E k R d z"},
        {"She recorded a song.", "r x k a r", "r E k R"},
        {"She is recording a song.", "r x k a r", "r E k R"},
        {"The rebels fought.", "r E b x l z", "r x b E l z"},
        {"The rebels won.", "r E b x l z", "r x b E l z"},
        {"They rebelled.", "r x b E l d", "r E b x l d"},
        {"The army rebelled against the king.", "r x b E l d", "r E b x l d"},
        {"He refuses.", "r I f y u z x z", "r E f y u s x z"},
        {"He refuses to go.", "r I f y u z x z", "r E f y u s x z"},
        {"She refused the offer.", "r I f y u z d", "r E f y u s t"},
        {"She presents the award.", "p r i z E n t s", "p r E z x n t s"},
        {"The presents were wrapped.", "p r E z x n t s", "p r i z E n t s"},
        {"They presented the plan.", "p r i z E n t", "p r E z x n t"},
        {"She objects to that.", "x b d Z E k t s", "a b d Z E k t s"},
        {"The objects were red.", "a b d Z E k t s", "x b d Z E k t s"},
        {"They objected.", "x b d Z E k t", "a b d Z E k t"},
        {"He is objecting.", "x b d Z E k t I G", "a b d Z E k t I G"},
        {"He resigned.", "r I z Y y n d", "r E z I g n d"},
        {"He resigns.", "r I z Y y n z", "r E z I g n z"},
        {"She is resigning.", "r I z Y y n I G", "r E z I g n I G"},
        {"I resign.", "r I z Y y n", "r E z I g n"},
        {"It produces heat.", "p r x", "p r o"},
        {"He produces films.", "p r x", "p r o"},
        {"The farm produces corn.", "p r x", "p r o"},
        {"The factory produces cars.", "p r x", "p r o"},
        {"They are producing it.", "p r x", "p r o"},
        {"She is refusing to go.", "r I f y u z I G", "r E f y u s I G"},
        {"She is abusing it.", "x b y u z I G", "x b y u s I G"},
        {"The contracts were signed.", "k a n t r @ k t s", "k x n t r @ k t s"},
        {"He contracts the work out.", "k x n t r @ k t s", "k a n t r @ k t s"},
        {"He conducts the band.", "k x n d A k t s", "k a n d x k t s"},
        {"She conducted the orchestra.", "k x n d A k t", "k a n d x k t"},
        {"The soldiers deserted.", "d I z R", "d E z R"},
        {"He deserts the army.", "I z R t s", "E z R t s"},
        // sow: to sow seeds, and the pig.
        {"She sows the seeds.", "s o", "s Y w"},
        {"The farmer fed the sow.", "s Y w", "s o"},
    };
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.text);
        Result r;
        const std::string phones = phonesOf(c.text, r);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(phones.find(std::string(" ") + c.word + " "), std::string::npos) << phones;
        EXPECT_EQ(phones.find(std::string(" ") + c.other + " "), std::string::npos) << phones;
    }
}

}  // namespace
}  // namespace rulecheck_test

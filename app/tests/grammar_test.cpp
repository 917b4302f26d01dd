// The compiled command grammars: spoken commands translate into the annotations their handlers parse.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "grammar/kx.h"

namespace {

struct Phrase {
    const char* vocabulary;
    const char* words;  // blank-separated; a word "NAME@LIST" came from an external list, "_" stands for a blank
    const char* annotation;
};

std::string translate(const std::string& locale, const Phrase& p)
{
    void* grammar = nullptr;
    std::string path = std::string(APP_GRAMMAR_DIR) + "/" + locale + "/" + p.vocabulary + ".fst";
    if (KxLoadFSG(path.c_str(), &grammar) != 0) return "<no grammar " + path + ">";
    std::vector<std::string> words, lists;
    std::istringstream in(p.words);
    for (std::string w; in >> w;) {
        std::string list;
        if (auto at = w.find('@'); at != std::string::npos) {
            list = w.substr(at + 1);
            w.resize(at);
        }
        for (char& c : w)
            if (c == '_') c = ' ';
        words.push_back(w);
        lists.push_back(list);
    }
    std::vector<const char*> w, l;
    for (std::size_t i = 0; i < words.size(); ++i) {
        w.push_back(words[i].c_str());
        l.push_back(lists[i].empty() ? nullptr : lists[i].c_str());
    }
    w.push_back(nullptr);
    l.push_back(nullptr);
    char* result = nullptr;
    std::string text = "<none>";
    if (KxGetTranslation2(grammar, w.data(), l.data(), &result) == 0 && result) text = result;
    KxDelete(result);
    KxUnloadFSG(grammar);
    return text;
}

TEST(CommandGrammars, EnglishPhrasesGiveTheirHandlersAnnotations)
{
    const Phrase phrases[] = {
        {"calendar", "what's on my calendar tomorrow", "command:getdatelist output:read date:day,next,0,0,none"},
        {"calendar", "what is on my calendar", "command:getdatelist output:read date:day,this,0,0,none"},
        {"calendar", "do i have any appointments next friday",
         "command:getdatelist output:read date:weekday,next,6,0,future"},
        {"calendar", "read the next appointment", "command:get output:read item:-2"},
        {"calendar", "read appointment three", "command:get output:read item:3"},
        {"calendar", "where is it", "command:getprop output:read item:6"},
        {"task", "read my tasks", "command:getactivelist output:read"},
        {"task", "what is due on the first of april", "command:getdatelist output:read date:4,1,0,0,future"},
        {"task", "when is it due", "command:getprop output:read item:5"},
        {"contact", "call Ann_Lee@contactname at home", "command:getprop output:read item:11 name:Ann Lee"},
        {"contact", "call Ann_Lee@contactname", "command:getprop output:read item:4 name:Ann Lee"},
        {"contact", "what is the email address of John_Smith@contactname",
         "command:getprop output:read item:5 name:John Smith"},
        {"contact", "spell the name", "command:startspell"},
        {"contact", "pick number two", "command:pick output:read item:2"},
        {"mail", "read my new mail", "command:getlist output:read options:unread"},
        {"mail", "read my mail", "command:getlist output:read"},
        {"mail", "read the next message", "command:get output:read item:-2"},
        {"mail", "delete this message", "command:delete item:0"},
        {"mail", "reply to all", "command:createreply item:0 options:all"},
        {"mail", "send the reply", "command:sendreply"},
        {"global", "what can i say", "command:wcis output:read"},
        {"global", "go to Inbox@programname", "command:goto name:Inbox"},
        {"global", "close quintara", "command:close name:Quintara"},
        {"global", "move down three times", "command:arrow direction:down count:3"},
        {"global", "what time is it", "command:currenttime"},
        {"global", "what's the date", "command:currentdate"},
        {"global", "stop listening", "command:micctrl value:0"},
        {"global", "repeat that", "command:repeatthat"},
        {"spell", "b", "B"},
        {"spell", "back space", "[backspace]"},
        {"spell", "stop spelling", "[stopspell]"},
        {"yesno", "yes please", "yes"},
        {"yesno", "cancel", "no"},
        {"global", "call Ann_Lee@contactname", "<none>"},
    };
    for (const Phrase& p : phrases) EXPECT_EQ(translate("en_us", p), p.annotation) << p.vocabulary << ": " << p.words;
}

}  // namespace

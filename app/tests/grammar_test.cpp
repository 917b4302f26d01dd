// The compiled command grammars: spoken commands translate into the annotations their handlers parse.
#include <gtest/gtest.h>

#include <iconv.h>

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

// UTF-8 words in the grammar's character set.
std::string toCharset(const std::string& text, const char* charset)
{
    // iconv_open takes the target character set first and the source second. If the pair is not
    // supported, the text goes back unconverted.
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    // iconv never grows its buffer, so the room is reserved up front. For BIG5 the text shrinks:
    // 王小明 is 9 bytes in UTF-8, gets a buffer of 22 and fills 6.
    std::string out(text.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size(), outLeft = out.size();
    char* o = out.data();
    std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // A word the character set cannot hold becomes this marker, so the phrase fails visibly
    // instead of being sent cut short.
    if (rc == static_cast<std::size_t>(-1)) return "<unconvertible>";
    // outLeft now holds the unused bytes; cutting them off removes the padding, as in 22 - 16 = 6
    // for 王小明.
    out.resize(out.size() - outLeft);
    return out;
}

// Runs one phrase through a freshly loaded grammar and returns the annotation in UTF-8, whatever
// charset the grammar uses. Failures come back as bracketed text, so a missing grammar shows up in
// the caller's comparison together with its path.
std::string translate(const std::string& locale, const Phrase& p, const char* charset = "UTF-8")
{
    void* grammar = nullptr;
    std::string path = std::string(APP_GRAMMAR_DIR) + "/" + locale + "/" + p.vocabulary + ".fst";
    if (KxLoadFSG(path.c_str(), &grammar) != 0) return "<no grammar " + path + ">";
    // Parallel vectors: lists[i] names the list that words[i] came from, or is empty, so both must
    // grow together.
    std::vector<std::string> words, lists;
    std::istringstream in(p.words);
    for (std::string w; in >> w;) {
        std::string list;
        if (auto at = w.find('@'); at != std::string::npos) {
            // The list name is copied before resize cuts it off: "Ann_Lee@contactname" gives list
            // "contactname" and word "Ann_Lee".
            list = w.substr(at + 1);
            w.resize(at);
        }
        // Blanks are restored only after the stream has split the phrase; a real blank in
        // "Ann_Lee" would have made two words of the name.
        for (char& c : w)
            if (c == '_') c = ' ';
        words.push_back(toCharset(w, charset));
        lists.push_back(list);
    }
    // The pointers are taken in a second pass because push_back can move the strings while words
    // and lists still grow, which would leave earlier c_str() results dangling.
    std::vector<const char*> w, l;
    for (std::size_t i = 0; i < words.size(); ++i) {
        w.push_back(words[i].c_str());
        // A null entry marks a word that belongs to the grammar itself and not to an external
        // list.
        l.push_back(lists[i].empty() ? nullptr : lists[i].c_str());
    }
    // No count is passed to the translation call, so both arrays end with a null pointer.
    w.push_back(nullptr);
    l.push_back(nullptr);
    char* result = nullptr;
    std::string text = "<none>";
    // The annotation is copied into text, which lets result be released below while the copy is
    // still converted and returned.
    if (KxGetTranslation2(grammar, w.data(), l.data(), &result) == 0 && result) text = result;
    if (std::string(charset) != "UTF-8" && text != "<none>") {
        iconv_t cd = iconv_open("UTF-8", charset);
        // Going back to UTF-8 the text can grow: a two-byte BIG5 character may take three bytes,
        // so 王小明 goes from 6 to 9.
        std::string back(text.size() * 3 + 4, '\0');
        char* in = text.data();
        std::size_t inLeft = text.size(), outLeft = back.size();
        char* o = back.data();
        iconv(cd, &in, &inLeft, &o, &outLeft);
        iconv_close(cd);
        back.resize(back.size() - outLeft);
        text = back;
    }
    KxDelete(result);
    KxUnloadFSG(grammar);
    return text;
}

TEST(CommandGrammars, EnglishPhrasesGiveTheirHandlersAnnotations)
{
    // Close pairs pin down single fields: "at home" turns item:4 into item:11, and "new" adds
    // options:unread. The last row gives the global grammar a sentence that the contact grammar
    // accepts and expects no translation.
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
    // EXPECT lets the remaining rows run after a mismatch, and the streamed vocabulary and words
    // tell which row failed.
    for (const Phrase& p : phrases) EXPECT_EQ(translate("en_us", p), p.annotation) << p.vocabulary << ": " << p.words;
}

TEST(CommandGrammars, MandarinPhrasesGiveTheSameAnnotations)
{
    // The phrases are already split into words by blanks, since the grammar is fed word by word.
    // Names stay UTF-8 in both columns; translate() converts them to BIG5 and back.
    const Phrase phrases[] = {
        {"calendar", "明天 有 什麼 約會", "command:getdatelist output:read date:day,next,0,0,none"},
        {"calendar", "下 星期五 有 什麼 行程", "command:getdatelist output:read date:weekday,next,6,0,future"},
        {"calendar", "下 一個 約會", "command:get output:read item:-2"},
        {"task", "唸 我 的 工作", "command:getactivelist output:read"},
        {"contact", "打 王小明@contactname 的 手機", "command:getprop output:read item:7 name:王小明"},
        {"contact", "拼 名字", "command:startspell"},
        {"mail", "唸 新 郵件", "command:getlist output:read options:unread"},
        {"mail", "全部 回覆", "command:createreply item:0 options:all"},
        {"global", "現在 幾點", "command:currenttime"},
        {"global", "今天 幾 號", "command:currentdate"},
        {"global", "開啟 行事曆@programname", "command:goto name:行事曆"},
        {"global", "往 下 三 次", "command:arrow direction:down count:3"},
        {"spell", "倒退", "[backspace]"},
        {"spell", "停止 拼字", "[stopspell]"},
        {"yesno", "好", "yes"},
        {"yesno", "取消", "no"},
    };
    // The language is set apart from any grammar handle, so one call before the loop serves every
    // row. The loop uses EXPECT, which does not leave the test, so the closing KxSetlang call is
    // reached even after a mismatch.
    KxSetlang("Zh_TW");
    for (const Phrase& p : phrases)
        EXPECT_EQ(translate("zh_tw", p, "BIG5"), p.annotation) << p.vocabulary << ": " << p.words;
    KxSetlang("");
}

}  // namespace

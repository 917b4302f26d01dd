// Grammar sources: statements, words, annotations, weights, translations, escapes, includes and messages.
#include <gtest/gtest.h>

#include "bnf_reader.h"
#include "code_page.h"
#include "support/test_files.h"

using namespace grammar;
using namespace grammar_test;

namespace {

// Feeds short grammar sources to a BnfReader and checks the rules, roots and messages that come
// out. Each parse writes its source to g.bnf in a temporary directory, builds a new reader, sets
// its switches and collects the roots; the tests then reach the rules through the rule set of the
// first root. Failures come back as message text, so one comparison with "" or with the full
// message covers both outcomes. Expected columns count from 1.
class BnfReaderTest : public ::testing::Test {
protected:
    // Which bytes pair up into one character depends on the current code page, so it is fixed
    // before each test.
    void SetUp() override { SelectCodePage(1252); }
    // Parses the source; returns "" or the message. The rule set stays reachable through the roots.
    std::string parse(const std::string& source, int emit = 1, int numericOnly = 0)
    {
        writeFile(dir.file("g.bnf"), source);
        // Results of the previous parse are dropped first, so a test may parse several times but
        // must fetch its rules and items again after each call.
        roots.clear();
        reader.reset();
        return trapped([&] {
            reader = std::make_unique<BnfReader>(dir.file("g.bnf").c_str(), nullptr);
            // The switches have to be set between construction and ParseGrammar, which is why the
            // reader is not created and run in one step.
            reader->emitAnnotations = emit;
            reader->numericAnnotationsOnly = numericOnly;
            reader->ParseGrammar(roots);
        });
    }
    RuleDefinition* rule(const char* name)
    {
        // Needs a successful parse with at least one root. Any root will do for the lookup, since
        // roots from included files share the rule set. An unknown rule and an extern both give
        // nullptr.
        GrammarRule* r = roots[0]->ruleSet->findRule(name);
        return r ? r->definition.get() : nullptr;
    }
    std::string position(int line, int column)
    {
        return " in \"" + dir.file("g.bnf") + "\", line " + std::to_string(line) + ", column " + std::to_string(column);
    }
    TempDir dir;
    std::unique_ptr<BnfReader> reader;
    GrowableArray<std::unique_ptr<GrammarRoot>> roots;
};

TEST_F(BnfReaderTest, CommentsOnlyDefineNoRule)
{
    // Both comment styles, "//" and ";", run to the end of their line, which leaves no statement
    // at all.
    EXPECT_EQ(parse("// nothing\n; here either\n"), "no rule defined in \"" + dir.file("g.bnf") + "\"");
}

TEST_F(BnfReaderTest, AlternativesOfWords)
{
    ASSERT_EQ(parse("<a> = call home | dial \"home\" ."), "");
    ASSERT_EQ(roots.count(), 1);
    // No name here has double brackets, and the single-bracket rule becomes the root.
    EXPECT_STREQ(roots[0]->name.get(), "<a>");
    RuleDefinition* d = rule("<a>");
    ASSERT_EQ(d->alternatives.count(), 2);
    for (const auto& alt : d->alternatives) {
        ASSERT_EQ(alt->items.count(), 2);
        EXPECT_EQ(alt->items[0]->kind(), kWordItem);
    }
    EXPECT_STREQ(d->alternatives[1]->items[1]->text.get(), "home");
    EXPECT_EQ(d->alternatives[1]->line, 1);
    // An alternative's position is that of its first word: "dial" starts at column 19, two after
    // the bar.
    EXPECT_EQ(d->alternatives[1]->column, 19);
}

TEST_F(BnfReaderTest, AnnotationsKeepTheirQuotes)
{
    ASSERT_EQ(parse("<a> = call:\"c x\" home:h ."), "");
    const auto& items = rule("<a>")->alternatives[0]->items;
    // Quotes around a word are removed, but those around an annotation stay part of its text.
    EXPECT_STREQ(items[0]->annotation.get(), "\"c x\"");
    EXPECT_STREQ(items[1]->annotation.get(), "h");
    EXPECT_EQ(reader->hasAnnotations, 1);
    // With emitAnnotations 0 the annotation is still accepted in the source, but the item keeps
    // none.
    ASSERT_EQ(parse("<a> = call:c .", 0), "");
    EXPECT_EQ(rule("<a>")->alternatives[0]->items[0]->annotation.get(), nullptr);
}

TEST_F(BnfReaderTest, Weights)
{
    ASSERT_EQ(parse("<a> = +0.5 call | home ."), "");
    EXPECT_FLOAT_EQ(rule("<a>")->alternatives[0]->weight, 0.5f);
    EXPECT_FLOAT_EQ(rule("<a>")->alternatives[1]->weight, 1.0f);
    // The number must follow the plus directly: the plus is at column 7 and the error points at
    // the blank in column 8. A weight of 0 is refused just after its digit, at column 9.
    EXPECT_EQ(parse("<a> = + 0.5 call ."), "syntax error" + position(1, 8));
    EXPECT_EQ(parse("<a> = +0 call ."), "syntax error" + position(1, 9));
    // A number written against the next word takes the word into the number text.
    ASSERT_EQ(parse("<a> = +2call home ."), "");
    EXPECT_FLOAT_EQ(rule("<a>")->alternatives[0]->weight, 2.0f);
    // "call" went into the number text, so "home" is the one item left.
    EXPECT_EQ(rule("<a>")->alternatives[0]->items.count(), 1);
}

TEST_F(BnfReaderTest, TranslationsTurnDollarsIntoTags)
{
    ASSERT_EQ(parse("<a> = from <x> to <x> -> ($1 to $2) . <x> = a ."), "");
    GrammarAlternative* alt = rule("<a>")->alternatives[0].get();
    // Parentheses around the whole translation are removed and $1 becomes {1}. In the next source
    // they enclose just a part and stay, and neither the "." inside them nor the quoted "|" ends
    // the translation.
    EXPECT_STREQ(alt->translation.get(), "{1} to {2}");
    EXPECT_EQ(alt->usesDollar, 1);
    EXPECT_EQ(reader->usesTranslations, 1);
    ASSERT_EQ(parse("<a> = b -> x:{1} (y.z \"q|r\")  | c -> d ."), "");
    EXPECT_STREQ(rule("<a>")->alternatives[0]->translation.get(), "x:{1} (y.z \"q|r\")");
    EXPECT_EQ(parse("<a> = b -> $x ."), "syntax error" + position(1, 13));
    // The text ends at column 15, so the missing end of statement is reported one past it.
    EXPECT_EQ(parse("<a> = b -> open"), "syntax error" + position(1, 16));
}

TEST_F(BnfReaderTest, Escapes)
{
    ASSERT_EQ(parse("<a> = \\101b x\\n y\\.z \\0x41 ."), "");
    const auto& items = rule("<a>")->alternatives[0]->items;
    ASSERT_EQ(items.count(), 4);
    // \101 is octal for 65, the letter A, and \0x41 is the same letter in hexadecimal. A backslash
    // before n gives a plain n, not a newline.
    EXPECT_STREQ(items[0]->text.get(), "Ab");
    EXPECT_STREQ(items[1]->text.get(), "xn");
    EXPECT_STREQ(items[2]->text.get(), "y.z");  // an escaped delimiter is part of the word
    EXPECT_STREQ(items[3]->text.get(), "A");
    // \0x without a hexadecimal digit is refused, and the column is that of the backslash, as it
    // is for a backslash at the end of the source.
    EXPECT_EQ(parse("<a> = x\\0x ."), "invalid escape sequence" + position(1, 8));
    EXPECT_EQ(parse("<a> = x\\"), "invalid escape sequence" + position(1, 8));
}

TEST_F(BnfReaderTest, Messages)
{
    struct Case {
        const char* source;
        std::string expected;
        int numericOnly;
    };
    // Columns show where reading stopped. A bare annotation is reported at its start, column 13
    // for b, but a quoted one after its closing quote, column 12; "1" in quotes is non-numeric
    // because the quotes belong to the text. An unclosed "<a" swallows the rest of the source and
    // fails at column 9, one past the final period.
    const Case cases[] = {
        {"<a> = x .\n<a> = y .", "<a> is multiply defined", 0},
        {"EXTERN <a>. <a> = y .", "<a> is multiply defined", 0},
        {"<a> = x . EXTERN <a>.", "extern <a> already defined", 0},
        {"<a> = x:1 | {y} .", "cannot use both annotations and translations", 0},
        {"<a> = x\n  y = .", "syntax error" + position(2, 5), 0},
        {"<a> = x:1 y:b .", "non-numeric annotation" + position(1, 13), 1},
        {"<a> = x:\"1\" .", "non-numeric annotation" + position(1, 12), 1},
        {"<a> = x: .", "syntax error" + position(1, 10), 0},
        {"<a> = \"x\ny\" .", "syntax error" + position(1, 9), 0},
        {"<a = x .", "syntax error" + position(1, 9), 0},
        {"<a> x .", "syntax error" + position(1, 5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(parse(c.source, 1, c.numericOnly), c.expected);
    }
}

TEST_F(BnfReaderTest, RootsAndGroups)
{
    ASSERT_EQ(parse("<a> = x . <<b>> = {y} (z | <a>) . <<c>> = <a> ."), "");
    // Once double-bracket rules exist they alone are roots, in source order; <a> stays an ordinary
    // rule.
    ASSERT_EQ(roots.count(), 2);
    EXPECT_STREQ(roots[0]->name.get(), "<<b>>");
    EXPECT_STREQ(roots[1]->name.get(), "<<c>>");
    const auto& items = rule("<<b>>")->alternatives[0]->items;
    ASSERT_EQ(items.count(), 2);
    // Braces set the mark that a translation argument refers to, while parentheses group without
    // one. Both turn into generated rules, and two groups in one alternative must not share a
    // name.
    EXPECT_EQ(items[0]->mark(), 1u);
    EXPECT_EQ(items[1]->mark(), 0u);
    EXPECT_EQ(std::string(items[0]->text.get()).rfind("<_rule", 0), 0u);
    EXPECT_STRNE(items[0]->text.get(), items[1]->text.get());
    ASSERT_EQ(parse("<a> = x? y+ z* ."), "");
    const auto& ops = rule("<a>")->alternatives[0]->items;
    // The codes are 1 for "?", 2 for "+" and 3 for "*".
    EXPECT_EQ(ops[0]->repetition(), 1u);
    EXPECT_EQ(ops[1]->repetition(), 2u);
    EXPECT_EQ(ops[2]->repetition(), 3u);
}

TEST_F(BnfReaderTest, IncludesShareTheRuleSetAndTheAnonymousCounter)
{
    writeFile(dir.file("inc.bnf"), "<<i>> = {w} -> x:{1} .");
    ASSERT_EQ(parse("INCLUDE inc. <<a>> = {v} <<i>> ."), "");
    // The included root comes first because the INCLUDE statement is read before <<a>>.
    ASSERT_EQ(roots.count(), 2);
    EXPECT_STREQ(roots[0]->name.get(), "<<i>>");
    EXPECT_STREQ(roots[1]->name.get(), "<<a>>");
    // The included file's translations do not count for the including reader.
    EXPECT_EQ(reader->usesTranslations, 1);
    // rule() looks in the rule set of roots[0], here <<i>>, and still finds <<a>> because the set
    // is shared. In a shared set, restarting the generated names for each file would make {w} and
    // {v} collide.
    std::string inner = rule("<<i>>")->alternatives[0]->items[0]->text.get();
    std::string outer = rule("<<a>>")->alternatives[0]->items[0]->text.get();
    EXPECT_NE(inner, outer);
    writeFile(dir.file("self.bnf"), "INCLUDE \"self.bnf\".");
    // "self" is found as self.bnf, which includes itself until the nesting limit stops it. When no
    // file is found, the message gives the name as written, without the extension.
    EXPECT_EQ(parse("INCLUDE self ."), "includes nested more than 32 deep");
    EXPECT_EQ(parse("INCLUDE nothere ."), "can't open '" + dir.file("nothere") + "' (No such file or directory)");
}

TEST_F(BnfReaderTest, NewlineInQuotedAnnotationIsOnlyAWarning)
{
    // The same newline inside a quoted word is a syntax error; in an annotation it is kept as part
    // of the text.
    ASSERT_EQ(parse("<a> = x:\"a\nb\" ."), "");
    EXPECT_STREQ(rule("<a>")->alternatives[0]->items[0]->annotation.get(), "\"a\nb\"");
}

}  // namespace

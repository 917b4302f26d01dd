// The spoken sample session through the assistant program: every command heard by the recogniser from a
// recording. It runs alone (its recordings are heard at their own pace, and a loaded machine delays the
// recogniser's state changes against the dialog's).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support/tool_run.h"
#include "ce_testing/temp_env.h"

namespace assistant_tool_test {

namespace fs = std::filesystem;

using tooltest::Result;

Result run(const std::string& arguments)
{
    return tooltest::runCommand(std::string(ASSISTANT_BIN) + " " + arguments + " 2>&1");
}

class Assistant : public ::testing::Test {
protected:
    void SetUp() override { fs::copy(ASSISTANT_DATA, data, fs::copy_options::recursive); }
    std::string options() { return "--data " + data + " --audio " + dir.path() + "/audio"; }

    ce::test::TempDir dir;
    std::string data = dir.path() + "/data";
    ce::test::ScopedEnv clock{"CE_CLOCK", "2002-03-13T09:00:00"};
};

// The same tasks spoken: every command a WAV of a voice the acoustic model was not trained on, through
// the recogniser and the push-to-talk path; the phrase outside the grammars gets the reject reply and is
// never heard as a command.
TEST_F(Assistant, SpokenSessionRunsToTheEndThroughTheRecognizer)
{
    Result r = run(options() + " --script " + std::string(SAMPLES_DIR) + "/scripts/assistant_spoken.txt");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> heard;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("heard: ", 0) == 0) heard.push_back(line.substr(7));
    const std::vector<std::string> commands = {"go to Calendar",
                                               "what's on my calendar",
                                               "go to Contacts",
                                               "what is the mobile number of Ann Lee",
                                               "go to Inbox",
                                               "read my new mail",
                                               "read message one",
                                               "reply",
                                               "yes",
                                               "start a voice recording",
                                               "send my reply"};
    EXPECT_EQ(heard, commands) << r.out;
    const std::size_t reject = r.out.find("reply: Sorry, I did not catch that.");
    ASSERT_NE(reject, std::string::npos) << r.out;
    EXPECT_LT(r.out.find("That is the end of the list."), reject);
    EXPECT_GT(r.out.find("heard: go to Contacts"), reject);
}

// The Mandarin session: the same tasks through the Mandarin model, spoken by its held-out voices. The
// contact command may be heard with the words of the other contact phrase that reads the same number.
TEST_F(Assistant, MandarinSpokenSessionRunsToTheEndThroughTheRecognizer)
{
    Result r = run(options() + " --script " + std::string(SAMPLES_DIR) + "/scripts/assistant_spoken_zh.txt");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> heard;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("heard: ", 0) == 0) heard.push_back(line.substr(7));
    const std::vector<std::string> commands = {"切換到行事曆", "今天有什麼約會", "切換到連絡人", "",
                                               "切換到收件匣", "唸新郵件",       "第一封",       "回覆",
                                               "是",           "開始錄音",       "傳送回覆"};
    ASSERT_EQ(heard.size(), commands.size()) << r.out;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!commands[i].empty()) {
            EXPECT_EQ(heard[i], commands[i]) << r.out;
        }
    }
    EXPECT_NE(heard[3].find("Ann Lee"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("reply: Ann Lee，行動電話是1 2 0 6 5 5 5 0 1 4 3。"), std::string::npos) << r.out;
    const std::size_t reject = r.out.find("reply: 對不起，我沒有聽清楚。");
    ASSERT_NE(reject, std::string::npos) << r.out;
    EXPECT_LT(r.out.find("reply: 清單到此結束。"), reject);
    EXPECT_GT(r.out.find("heard: 切換到連絡人"), reject);
}

// pcm is a press of the push-to-talk button: held (RecoMode 1) the button stays down while the file plays,
// and the release ends the utterance; a command spoken so is heard and answered as in the toggle mode.
TEST_F(Assistant, HeldPushToTalkButtonHearsTheSpokenCommand)
{
    const std::string registry = data + "/registry.txt";
    std::ifstream in(registry);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::size_t mode = text.find("\"RecoMode\"=\"0\"");
    ASSERT_NE(mode, std::string::npos);
    text.replace(mode, 14, "\"RecoMode\"=\"1\"");
    std::ofstream(registry) << text;
    const std::string script = dir.path() + "/held.txt";
    std::ofstream(script) << "start -Len_us\ndialog 127 1 click\npcm " SAMPLES_DIR "/voice/go_to_calendar.wav\n"
                          << "expect OK\npcm " SAMPLES_DIR
                             "/voice/whats_on_my_calendar.wav\nexpect Lunch with Ann\nquit\n";
    const Result r = run(options() + " --script " + script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("heard: go to Calendar\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("heard: what's on my calendar\n"), std::string::npos) << r.out;
}

// A microphone's recording at 48 kHz, as most sound cards give it, reaches the recogniser through the wave
// input's conversion: noise above 6.5 kHz, louder than the speech, must stay out of the 11025 Hz band. Taken
// by interpolation alone it folded back over the band and the commands were not heard.
TEST_F(Assistant, RecordingsAt48kHzAreHeardWithoutWhatLiesAboveTheBand)
{
    std::string script = "start -Len_us\ndialog 127 1 click\n";
    const std::pair<const char*, const char*> commands[] = {{"go_to_calendar", "OK"},
                                                            {"whats_on_my_calendar", "Lunch with Ann"}};
    for (const auto& [name, reply] : commands) {
        const std::string mixed = dir.path() + "/" + name + "-mixed.wav";
        ASSERT_TRUE(tooltest::speechWithNoiseAboveTheBand(std::string(SAMPLES_DIR) + "/voice/" + name + ".wav",
                                                          dir.path() + "/" + name, mixed));
        script += "pcm " + mixed + "\nexpect " + reply + "\n";
    }
    std::ofstream(dir.path() + "/high.txt") << script << "quit\n";
    const Result r = run(options() + " --script " + dir.path() + "/high.txt");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("heard: go to Calendar\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("heard: what's on my calendar\n"), std::string::npos) << r.out;
}

// Word training by voice: a contact name the list does not hold is not heard in "call NAME"; selected in
// the phrase tree and trained from a recording, it becomes a baseform of the contact list, its tree item is
// marked trained, and the same spoken command is then heard with the name. Both recordings are of voices
// the model was not trained on.
TEST_F(Assistant, NameTrainedByVoiceIsHeardInACommand)
{
    const std::string script = dir.path() + "/train.txt";
    std::ofstream(script) << "start -Len_us\ndialog 127 1 click\npcm " SAMPLES_DIR "/voice/go_to_contacts.wav\n"
                          << "expect OK\npcm " SAMPLES_DIR "/voice/call_john_robert_smith.wav\n"
                          << "expect Sorry, I did not catch that\nselect John Robert Smith\n"
                          << "train " SAMPLES_DIR "/voice/john_robert_smith.wav\ndump tree\n"
                          << "pcm " SAMPLES_DIR "/voice/call_john_robert_smith.wav\nexpect John Robert Smith.\nquit\n";
    const Result r = run(options() + " --script " + script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("item \"John Robert Smith\" data=0x303e8 image=3 selected\n"), std::string::npos) << r.out;
    const std::size_t heard = r.out.find("heard: call John Robert Smith\n");
    ASSERT_NE(heard, std::string::npos) << r.out;
    EXPECT_LT(r.out.find("reply: Sorry, I did not catch that."), heard);
    // The trained name is kept in the user's copy of the contact list.
    std::ifstream list(data + "/en_us/qzel1000.usr", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find(std::string("J\0o\0h\0n\0 \0R\0o\0b\0e\0r\0t\0", 22)), std::string::npos);
}

}  // namespace assistant_tool_test

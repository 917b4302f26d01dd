// Logical files: named text channels of the rule program bound to devices (disk file, text buffer, console,
// null, error output), shared outputs, line reading, and the rule primitives over them.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "tts/runtime/edit_buffer.h"
#include "tts/runtime/rule_types.h"

// A device: where one physical input or output goes. Every operation returns 1 for success (end of input: 1 at
// the end). The handle is a stdio stream for the disk file, the EditBuffer for the text buffer device, or what
// another device kind keeps there.
struct LfileDevice {
    RuleState* state;
    const char* name;
    void* handle;
    int (*open)(RuleState* state, LfileDevice* device, int mode);  // 0 read, 1 write, 2 append
    int (*readLine)(LfileDevice* device, EditBuffer* line, const char* prompt);
    int (*write)(LfileDevice* device, const char* text, int flush);
    int (*endOfInput)(LfileDevice* device);
    int (*close)(LfileDevice* device);
};

extern const LfileDevice rtDiskFileDevice;
extern const LfileDevice rtTextBufferDevice;
extern const LfileDevice rtConsoleDevice;
extern const LfileDevice rtNullDevice;
extern const LfileDevice rtErrorOutputDevice;

struct LfileInput {
    char* name;
    LfileDevice device;
    LfileInput* next;
};

// One physical output, shared by every logical file it is assigned to.
struct LfileOutputFile {
    char* name;
    std::int32_t assignCount;
    std::int32_t openCount;
    LfileDevice device;
    LfileOutputFile* next;
};

struct LfileAssignment {
    std::uint8_t append;
    LfileOutputFile* file;
    LfileAssignment* next;
};

enum : std::uint8_t { kLfileClosed = 0, kLfileInput = 1, kLfileOutput = 2 };

constexpr int kLfileNameLength = 20;

struct Lfile {
    char name[kLfileNameLength + 1];  // empty: a free slot
    std::uint8_t state;  // kLfileClosed / kLfileInput / kLfileOutput
    LfileInput* inputs;
    LfileInput* current;
    LfileAssignment* outputs;
    EditBuffer* line;  // the current input line
    std::uint8_t notOpenReported;
};

using LfileErrorFn = void (*)(RuleState* state, const char* category, const char* message);

enum LfileBuiltin : int { kLfilePgmin, kLfileCmdin, kLfilePrompt, kLfilePrmout, kLfileCmdout, kLfilePgmout };

struct LogicalFileBlock {
    std::int32_t builtin[6];  // numbers of pgmin, cmdin, prompt, prmout, cmdout, pgmout
    Lfile* table;
    std::int32_t tableSize;
    std::int32_t builtinCount;
    LfileOutputFile* outputFiles;
    LfileErrorFn errorReport;
    std::uint8_t interrupt;
    LfileDevice diskFile;
    LfileDevice textBuffer;
    LfileDevice console;
    LfileDevice null;
    LfileDevice errorOutput;
    char lastCategory[24];  // the last error reported, for the engine's messages
    char lastMessage[160];
};

// Block and table. The block is made by rtInitModules; rtCreateLfiles (run start) makes the table, defines the
// built-in and program names and binds the five built-in files to the null device. 1 or 0.
int rtInitLfileBlock(RuleState* state);
void rtTermLfileBlock(RuleState* state);
int rtCreateLfiles(RuleState* state);
// Registers the error report routine; 0 when one is registered already.
int rtSetLfileErrorHandler(RuleState* state, LfileErrorFn handler);
// The runtime's own routine: keeps the message and sets the abort flag.
void rtLfileErrorHandler(RuleState* state, const char* category, const char* message);
void rtLfileError(RuleState* state, const char* category, const char* format, ...);
void rtFreeLfiles(RuleState* state);

int lfileDefine(RuleState* state, const char* name);
int lfileFind(RuleState* state, const char* name);
Lfile* lfileByNumber(RuleState* state, int number);
// mode 0: append an input file; 1: assign an output file; 2: assign it for appending.
int lfileBind(RuleState* state, int number, const char* physicalName, const LfileDevice* device, void* handle,
              int mode);
int lfileOpen(RuleState* state, const char* name, int mode);
int lfileWrite(RuleState* state, int number, const char* text, int flush);
int lfilePrintf(RuleState* state, int number, const char* format, ...);
int lfileVPrintf(RuleState* state, int number, const char* format, std::va_list arguments);
int lfileReadLine(RuleState* state, int number, const char* prompt);
int lfileGetChar(RuleState* state, int number);
int lfileUngetChar(RuleState* state, int number);
void lfileClearLine(RuleState* state, int number);
EditBuffer* lfileLine(RuleState* state, int number);
int lfileIsAssigned(RuleState* state, int number, const char* name, int output, int current);

void rtSetInterrupt(RuleState* state, int flag);
int rtInterruptPending(RuleState* state);
int rtCheckFileName(const char* path);
// 0 for a null or empty name or one that names no readable file; else copies it into out (when given); 1.
int rtCopyFileName(const char* path, char* out);

// Rule primitives: 0 success; a failure to open aborts the rule.
int rtOpenLfileInput(RuleState* state, int number);
int rtOpenLfileOutput(RuleState* state, int number);
int rtWriteLfile(RuleState* state, int number, const char* text);
// Selected streams from a list ending with 255; 0.
int rtSelectStreams(RuleState* state, const std::uint8_t* list);
void rtAddSelectedStream(RuleState* state, std::uint32_t s);
void rtClearSelectedStreams(RuleState* state);

// Decodes a quoted string in place; -1 when an opening quote is given and the text does not start with it,
// else the decoded length. Octal escapes take at most three digits.
int rtUnescapeString(char* text, char openQuote, char closeQuote);

// Logical files: the table, definition, binding to physical inputs and shared outputs, opening, writing,
// formatted output, line reading, the interrupt flag and the rule primitives over logical files.
#include "tts/runtime/logical_file.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <vector>

#include "tts/runtime/backtrack.h"
#include "tts/runtime/host_block.h"
#include "tts/runtime/rule_state.h"

namespace {

// Keeps a table of named logical files and connects each to a chain of physical inputs, read one
// after the other, and a list of outputs, all written together. rtInitLfileBlock must run before
// rtCreateLfiles, which builds the table and ties the standard files to the null device; then
// lfileBind attaches devices and lfileOpen fixes the direction. Inputs belong to one logical file,
// while output records sit in a list shared by the block and carry counts of assignments and
// opens. Reading fills the file's line buffer, from which characters are taken. Errors go through
// rtLfileError to an optional handler. The last functions serve rules: opening, writing, selected
// streams and escapes in strings.
constexpr std::size_t kPrintfBuffer = 512;

// Null until rtInitLfileBlock has run, so the entry points test it.
LogicalFileBlock* block(RuleState* state) { return state->logicalFiles; }

// Names come from malloc and are released with std::free, while the records holding them use new
// and delete; the two must not be mixed.
char* copyText(const char* text)
{
    const std::size_t n = std::strlen(text) + 1;
    char* out = static_cast<char*>(std::malloc(n));
    if (out) std::memcpy(out, text, n);
    return out;
}

// Each binding gets its own copy, so handles do not mix and the prototype stays unbound. The name
// is borrowed from the record that holds the device and must live as long as it.
LfileDevice deviceCopy(RuleState* state, const LfileDevice* proto, const char* name, void* handle)
{
    LfileDevice d = *proto;
    d.state = state;
    d.name = name;
    d.handle = handle;
    return d;
}

// The device closes only with its last user: with two logical files on one output, the first close
// takes the count from 2 to 1 and leaves it open.
void closeOutputFile(LfileOutputFile* f)
{
    if (f->openCount > 0 && --f->openCount == 0) f->device.close(&f->device);
}

// Only the first open reaches the device, so its mode decides. A later open just raises the count
// and cannot truncate what has been written.
bool openOutputFile(RuleState* state, LfileOutputFile* f, int append)
{
    if (f->openCount > 0) {
        ++f->openCount;
        return true;
    }
    if (!f->device.open(state, &f->device, append ? 2 : 1)) return false;
    f->openCount = 1;
    return true;
}

void freeInputs(Lfile* lf)
{
    for (LfileInput* in = lf->inputs; in;) {
        LfileInput* next = in->next;
        // Only the current input is open: lfileReadLine closes one before it moves to the next.
        if (in == lf->current) in->device.close(&in->device);
        std::free(in->name);
        delete in;
        in = next;
    }
    lf->inputs = lf->current = nullptr;
}

// Drops the logical file's assignments; output records nobody is assigned to any more are freed.
void freeAssignments(RuleState* state, Lfile* lf)
{
    LogicalFileBlock* lb = block(state);
    for (LfileAssignment* a = lf->outputs; a;) {
        LfileAssignment* next = a->next;
        LfileOutputFile* f = a->file;
        // The open is given back before the assignment, and this relies on lf->state still being
        // set, so the entry must not be reset earlier.
        if (lf->state == kLfileOutput) closeOutputFile(f);
        if (--f->assignCount <= 0) {
            // Walking by the address of the link lets the first record be unlinked like any other.
            for (LfileOutputFile** p = &lb->outputFiles; *p; p = &(*p)->next) {
                if (*p == f) {
                    *p = f->next;
                    break;
                }
            }
            if (f->openCount > 0) f->device.close(&f->device);
            std::free(f->name);
            delete f;
        }
        delete a;
        a = next;
    }
    lf->outputs = nullptr;
}

bool openCurrentInput(RuleState* state, Lfile* lf)
{
    if (!lf->current) return false;
    return lf->current->device.open(state, &lf->current->device, 0) != 0;
}

// Only regular files count, so a directory or an empty path gives false. A symbolic link is judged
// by its target, because stat follows it.
bool fileExists(const char* path)
{
    struct stat st {};
    return path && *path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void rtLfileErrorHandler(RuleState* state, const char*, const char*)
{
    // The engine hands the last report to its host as its two error words.
    if (state->host && state->logicalFiles) {
        // The texts come from the block, not from the arguments, so rtLfileError has to store them
        // before it calls the handler.
        state->host->errorWords[0] = state->logicalFiles->lastCategory;
        state->host->errorWords[1] = state->logicalFiles->lastMessage;
    }
    rtSetAbort(state);
}

// Stores the report, then calls the handler if one is set; without a handler the report is only
// kept. Texts too long for the block's fields are cut.
void rtLfileError(RuleState* state, const char* category, const char* format, ...)
{
    LogicalFileBlock* lb = block(state);
    if (!lb) return;
    // Formatting into a local first lets an argument point into lastMessage without being
    // overwritten while it is read.
    char message[sizeof lb->lastMessage];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::snprintf(lb->lastCategory, sizeof lb->lastCategory, "%s", category);
    std::snprintf(lb->lastMessage, sizeof lb->lastMessage, "%s", message);
    if (lb->errorReport) lb->errorReport(state, category, message);
}

// Returns 0 on success, also when a block already exists, which is then kept, and -2 when memory
// runs out. No table exists yet; rtCreateLfiles makes it.
int rtInitLfileBlock(RuleState* state)
{
    if (state->logicalFiles) return 0;
    auto* lb = new (std::nothrow) LogicalFileBlock{};
    if (!lb) return -2;
    lb->diskFile = rtDiskFileDevice;
    lb->textBuffer = rtTextBufferDevice;
    lb->console = rtConsoleDevice;
    lb->null = rtNullDevice;
    lb->errorOutput = rtErrorOutputDevice;
    for (std::int32_t& n : lb->builtin) n = -1;
    state->logicalFiles = lb;
    return 0;
}

void rtTermLfileBlock(RuleState* state)
{
    if (!state->logicalFiles) return;
    // The files must go first, since freeing them works on the output list inside the block.
    rtFreeLfiles(state);
    delete state->logicalFiles;
    state->logicalFiles = nullptr;
}

// The first handler stays: once one is set, further calls return 0 and change nothing.
int rtSetLfileErrorHandler(RuleState* state, LfileErrorFn handler)
{
    LogicalFileBlock* lb = block(state);
    if (!lb || lb->errorReport) return 0;
    lb->errorReport = handler;
    return 1;
}

// Rebuilds the table from nothing, dropping earlier files and bindings. Any failure returns 0 and
// leaves what was built so far for rtFreeLfiles to release.
int rtCreateLfiles(RuleState* state)
{
    LogicalFileBlock* lb = block(state);
    if (!lb) return 0;
    rtFreeLfiles(state);
    // The extra entries leave room for names defined later, for instance by lfileOpen: 8 program
    // names and 2 extra give 10 entries. The table does not grow afterwards.
    const std::int32_t size =
        state->logicalFileNameCount + (state->statement ? state->statement->extraLogicalFiles : 0);
    static const char* const kBuiltins[] = {"pgmin", "pgmout", "cmdin", "cmdout", "prompt", "prmout"};
    // The built-in files need six entries even when the program names fewer.
    const std::int32_t need = size < 6 ? 6 : size;
    lb->table = new (std::nothrow) Lfile[need]{};
    if (!lb->table) return 0;
    lb->tableSize = need;
    lb->builtinCount = 6;
    // The table is empty here and lfileDefine takes the first free entry, so these files get the
    // numbers 0 to 5 in the order listed.
    for (const char* name : kBuiltins) {
        if (lfileDefine(state, name) < 0) return 0;
    }
    for (std::uint8_t i = 0; i < state->logicalFileNameCount; ++i) {
        const char* name = state->logicalFileNames[i];
        // A program name equal to a built-in or an earlier name shares that entry; defining it
        // again would be reported as an error.
        if (lfileFind(state, name) < 0 && lfileDefine(state, name) < 0) return 0;
    }
    lb->builtin[kLfilePgmin] = lfileFind(state, "pgmin");
    lb->builtin[kLfileCmdin] = lfileFind(state, "cmdin");
    lb->builtin[kLfilePrompt] = lfileFind(state, "prompt");
    lb->builtin[kLfilePrmout] = lfileFind(state, "prmout");
    lb->builtin[kLfileCmdout] = lfileFind(state, "cmdout");
    lb->builtin[kLfilePgmout] = lfileFind(state, "pgmout");
    // prmout is absent, so it is defined but stays unbound and closed. The three outputs have the
    // same name, device and handle and therefore share one record, opened three times.
    struct Binding {
        const char* name;
        int mode;
    } const bindings[] = {{"pgmin", 0}, {"cmdin", 0}, {"pgmout", 1}, {"cmdout", 1}, {"prompt", 1}};
    // Binding has to precede opening: an output file opened with nothing bound would get a disk
    // file of its own name, and an input would need one to exist.
    for (const Binding& b : bindings) {
        if (!lfileBind(state, lfileFind(state, b.name), "null", &lb->null, nullptr, b.mode)) return 0;
    }
    for (const Binding& b : bindings) {
        if (!lfileOpen(state, b.name, b.mode)) return 0;
    }
    return 1;
}

// Does nothing without a table, so it may be called again or before the first rtCreateLfiles.
void rtFreeLfiles(RuleState* state)
{
    LogicalFileBlock* lb = block(state);
    if (!lb || !lb->table) return;
    for (std::int32_t i = 0; i < lb->tableSize; ++i) {
        Lfile* lf = &lb->table[i];
        freeInputs(lf);
        freeAssignments(state, lf);
        editBufferFree(lf->line);
        *lf = Lfile{};
    }
    delete[] lb->table;
    lb->table = nullptr;
    lb->tableSize = 0;
    // Records left by assignments that outlived their files (none normally).
    while (LfileOutputFile* f = lb->outputFiles) {
        lb->outputFiles = f->next;
        if (f->openCount > 0) f->device.close(&f->device);
        std::free(f->name);
        delete f;
    }
    // The old numbers would index a table that is gone.
    for (std::int32_t& n : lb->builtin) n = -1;
}

// Returns the new file's number, or -1 when it is already defined, the table is full or memory is
// short.
int lfileDefine(RuleState* state, const char* name)
{
    LogicalFileBlock* lb = block(state);
    if (!lb || !lb->table || !name) return -1;
    if (lfileFind(state, name) >= 0) {
        rtLfileError(state, "LFILE", "%s is already defined", name);
        return -1;
    }
    for (std::int32_t i = 0; i < lb->tableSize; ++i) {
        Lfile* lf = &lb->table[i];
        // An empty name marks a free entry.
        if (lf->name[0]) continue;
        lf->line = editBufferCreate(15);  // a capacity of 16 bytes
        if (!lf->line) return -1;
        std::snprintf(lf->name, sizeof lf->name, "%s", name);
        lf->state = kLfileClosed;
        return i;
    }
    rtLfileError(state, "LOGIO",
                 "There are too many interactive lfiles; use a bigger -lfiles argument on the RuvexTools command line");
    return -1;
}

// Exact, case-sensitive search. It returns -1 for an unknown or empty name, which lfileByNumber
// turns into null, so the two can be chained without a test between them.
int lfileFind(RuleState* state, const char* name)
{
    LogicalFileBlock* lb = block(state);
    if (!lb || !lb->table || !name || !*name) return -1;
    for (std::int32_t i = 0; i < lb->tableSize; ++i) {
        if (lb->table[i].name[0] && std::strcmp(lb->table[i].name, name) == 0) return i;
    }
    return -1;
}

// Only the range is checked. The entry may be a free one without a name, so callers that need a
// defined file test name[0] as well.
Lfile* lfileByNumber(RuleState* state, int number)
{
    LogicalFileBlock* lb = block(state);
    if (!lb || !lb->table || number < 0 || number >= lb->tableSize) return nullptr;
    return &lb->table[number];
}

// Mode 0 adds an input, 2 an appending output, and others a plain output. The name is copied, but
// the handle remains the caller's and must stay valid while bound.
int lfileBind(RuleState* state, int number, const char* physicalName, const LfileDevice* device, void* handle, int mode)
{
    Lfile* lf = lfileByNumber(state, number);
    if (!lf || !lf->name[0] || !physicalName || !device) return 0;
    LogicalFileBlock* lb = block(state);
    if (mode == 0) {
        auto* in = new (std::nothrow) LfileInput{};
        if (!in) return 0;
        in->name = copyText(physicalName);
        if (!in->name) {
            delete in;
            return 0;
        }
        // The device must take the copied name, since the caller's string may be gone when the
        // file is opened.
        in->device = deviceCopy(state, device, in->name, handle);
        // Added at the end because inputs are read in the order they were bound.
        LfileInput** tail = &lf->inputs;
        while (*tail) tail = &(*tail)->next;
        *tail = in;
        // The file is open for input but has used up its inputs; the new one is opened at once so
        // that the next read continues with it.
        if (lf->state == kLfileInput && !lf->current) {
            lf->current = in;
            if (!openCurrentInput(state, lf)) {
                lf->current = nullptr;
                rtLfileError(state, "LFILE ASSIGN", "Can't open assigned input file %s", physicalName);
                return 0;
            }
        }
        return 1;
    }
    // One record per physical output: the same name over the same device and handle (two text buffers may carry
    // one name and stay apart).
    LfileOutputFile* f = lb->outputFiles;
    while (f &&
           !(std::strcmp(f->name, physicalName) == 0 && f->device.write == device->write &&
             f->device.open == device->open && f->device.handle == handle)) {
        f = f->next;
    }
    if (!f) {
        f = new (std::nothrow) LfileOutputFile{};
        if (!f) return 0;
        f->name = copyText(physicalName);
        if (!f->name) {
            delete f;
            return 0;
        }
        f->device = deviceCopy(state, device, f->name, handle);
        f->next = lb->outputFiles;
        lb->outputFiles = f;
    }
    auto* a = new (std::nothrow) LfileAssignment{};
    if (!a) {
        // A count of zero means the record was made just now and is still first in the list, so
        // stepping the head past it undoes the insertion.
        if (f->assignCount == 0) {
            lb->outputFiles = f->next;
            std::free(f->name);
            delete f;
        }
        return 0;
    }
    ++f->assignCount;
    a->append = mode == 2 ? 1 : 0;
    a->file = f;
    LfileAssignment** tail = &lf->outputs;
    while (*tail) tail = &(*tail)->next;
    *tail = a;
    // A file already open for output needs the new output opened too, since closing later gives
    // back one open per assignment.
    if (lf->state == kLfileOutput && !openOutputFile(state, f, a->append)) {
        rtLfileError(state, "LFILE OPEN", "Can't open %s for output", physicalName);
        return 0;
    }
    return 1;
}

// Defines an unknown name on the spot. A file already open in the wanted direction succeeds
// unchanged, keeping its reading place; one open in the other direction is refused.
int lfileOpen(RuleState* state, const char* name, int mode)
{
    int number = lfileFind(state, name);
    if (number < 0) number = lfileDefine(state, name);
    Lfile* lf = lfileByNumber(state, number);
    if (!lf) return 0;
    LogicalFileBlock* lb = block(state);
    if (mode == 0) {
        if (lf->state == kLfileInput) return 1;
        if (lf->state == kLfileOutput) {
            rtLfileError(state, "LFILE OPEN", "The file %s is currently opened for OUTPUT", lf->name);
            return 0;
        }
        // Without a bound input the logical name itself is tried as a disk path, but only if such
        // a regular file exists.
        if (!lf->inputs) {
            if (!fileExists(lf->name)) {
                rtLfileError(state, "LFILE OPEN", "Opening file %s with no input file attached", lf->name);
                return 0;
            }
            if (!lfileBind(state, number, lf->name, &lb->diskFile, nullptr, 0)) return 0;
        }
        lf->current = lf->inputs;
        if (!openCurrentInput(state, lf)) {
            lf->current = nullptr;
            rtLfileError(state, "LFILE OPEN", "Can't open logical file %s with physical file %s", lf->name,
                         lf->inputs->name);
            return 0;
        }
        lf->state = kLfileInput;
        // Old characters must go, or lfileGetChar would deliver them before the first line of the
        // new input.
        editBufferClear(lf->line);
        return 1;
    }
    if (lf->state == kLfileOutput) return 1;
    if (lf->state == kLfileInput) {
        rtLfileError(state, "LFILE OPEN", "The file %s is currently opened for INPUT", lf->name);
        return 0;
    }
    // The default output is bound without its append flag; a wish to append is carried by mode in
    // the loop below.
    if (!lf->outputs && !lfileBind(state, number, lf->name, &lb->diskFile, nullptr, 1)) {
        rtLfileError(state, "LFILE OPEN", "Can't open logical file %s with physical file %s", lf->name, lf->name);
        return 0;
    }
    for (LfileAssignment* a = lf->outputs; a; a = a->next) {
        if (!openOutputFile(state, a->file, mode == 2 || a->append)) {
            // Undo the opens done so far, so that the file stays consistently closed.
            for (LfileAssignment* b = lf->outputs; b != a; b = b->next) closeOutputFile(b->file);
            rtLfileError(state, "LFILE OPEN", "Can't open logical file %s with physical file %s", lf->name,
                         a->file->name);
            return 0;
        }
    }
    // Set only after each output has opened, because closing relies on this state to know that the
    // opens were counted.
    lf->state = kLfileOutput;
    return 1;
}

// Sends the text to each output even if one fails, and returns 1 only if all accepted it.
int lfileWrite(RuleState* state, int number, const char* text, int flush)
{
    Lfile* lf = lfileByNumber(state, number);
    if (!lf || !text) return 0;
    if (lf->state != kLfileOutput) {
        // Reported once per logical file, so a rule that writes repeatedly to a closed file does
        // not repeat the report.
        if (!lf->notOpenReported) {
            lf->notOpenReported = 1;
            rtLfileError(state, "LOGIO", "Logical file %s is not open for output", lf->name);
        }
        return 0;
    }
    int ok = 1;
    for (LfileAssignment* a = lf->outputs; a; a = a->next) {
        if (!a->file->device.write(&a->file->device, text, flush)) ok = 0;
    }
    return ok;
}

int lfileVPrintf(RuleState* state, int number, const char* format, std::va_list arguments)
{
    if (!format) return 1;
    Lfile* lf = lfileByNumber(state, number);
    if (!lf) return 0;
    // Tested before formatting, so no work is done for a closed file.
    if (lf->state != kLfileOutput) {
        if (!lf->notOpenReported) {
            lf->notOpenReported = 1;
            rtLfileError(state, "LFILE", "Logical file %s is not open for output", lf->name);
        }
        return 0;
    }
    // A text longer than the usual buffer is formatted into one of its own size, never past the end.
    char small[kPrintfBuffer];
    std::va_list again;
    // The first vsnprintf uses up the argument list, so a second pass needs its own copy.
    va_copy(again, arguments);
    const int n = std::vsnprintf(small, sizeof small, format, arguments);
    int result = 0;
    if (n < 0) {
        result = 0;
    } else if (static_cast<std::size_t>(n) < sizeof small) {
        // n leaves out the ending zero: 511 characters still fit in the 512 bytes, while 512 go to
        // the larger buffer.
        result = lfileWrite(state, number, small, 0);
    } else {
        std::vector<char> big;
        try {
            big.resize(static_cast<std::size_t>(n) + 1);
        } catch (const std::bad_alloc&) {
            rtLfileError(state, "Logical I/O", "Out of memory (LOGIO:1)");
            va_end(again);
            return 0;
        }
        std::vsnprintf(big.data(), big.size(), format, again);
        result = lfileWrite(state, number, big.data(), 0);
    }
    va_end(again);
    return result;
}

int lfilePrintf(RuleState* state, int number, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int r = lfileVPrintf(state, number, format, args);
    va_end(args);
    return r;
}

// Puts the next line into lf->line with the position at its start and returns 1, or returns 0 when
// no input is left. The prompt is passed to the device; of the five kinds, only the console shows
// it.
int lfileReadLine(RuleState* state, int number, const char* prompt)
{
    Lfile* lf = lfileByNumber(state, number);
    if (!lf) return 0;
    if (lf->state != kLfileInput) {
        rtLfileError(state, "LOGIO", "Logical file %s is not open for input", lf->name);
        return 0;
    }
    if (!lf->inputs) {
        rtLfileError(state, "LOGIO", "No input files are assigned to logical file %s", lf->name);
        return 0;
    }
    if (!lf->current) {
        rtLfileError(state, "LOGIO", "No input file is open for logical file %s", lf->name);
        return 0;
    }
    for (;;) {
        LfileInput* in = lf->current;
        if (!in) return 0;
        editBufferClear(lf->line);
        // The end test comes before the read because the disk device takes up a pending interrupt
        // there.
        const bool ended = in->device.endOfInput(&in->device) != 0;
        if (!ended && in->device.readLine(&in->device, lf->line, prompt)) {
            if (lf->line->length == 0) continue;
            lf->line->position = 0;
            // Outputs assigned to a file being read receive an echo of each line. A failed echo is
            // reported, but the line is still delivered.
            for (LfileAssignment* a = lf->outputs; a; a = a->next) {
                if (!a->file->device.write(&a->file->device, lf->line->text, 1)) {
                    rtLfileError(state, "LOGIO", "Can't echo input to file %s", a->file->name);
                }
            }
            return 1;
        }
        // This input is used up: on to the next one.
        in->device.close(&in->device);
        // After the last input, current becomes null while the state remains input. This call
        // returns 0 quietly, a further read reports an error, and binding another input resumes
        // reading.
        lf->current = in->next;
        editBufferClear(lf->line);
        if (!lf->current) return 0;
        if (!openCurrentInput(state, lf)) {
            rtLfileError(state, "LFILE ASSIGN", "Can't open assigned input file %s", lf->current->name);
            lf->current = nullptr;
            return 0;
        }
    }
}

// Takes the next character and fetches a new line when the current one is used up; -1 means no
// file or no more input. Each line arrives with its added blank and newline.
int lfileGetChar(RuleState* state, int number)
{
    Lfile* lf = lfileByNumber(state, number);
    if (!lf || !lf->line) return -1;
    if (editBufferAtEnd(lf->line) && lfileReadLine(state, number, nullptr) != 1) return -1;
    return editBufferGetChar(lf->line, 1);
}

// Steps back within the current line only. At its start the result is 0, as the previous line is
// no longer held.
int lfileUngetChar(RuleState* state, int number)
{
    Lfile* lf = lfileByNumber(state, number);
    if (!lf || !lf->line || lf->line->position == 0) return 0;
    editBufferMove(lf->line, -1);
    return 1;
}

// Drops the unread rest of the line, so the next lfileGetChar reads a fresh one.
void lfileClearLine(RuleState* state, int number)
{
    Lfile* lf = lfileByNumber(state, number);
    if (lf && lf->line) editBufferClear(lf->line);
}

// The buffer still belongs to the table and is freed by rtFreeLfiles, so the pointer must not be
// kept beyond that.
EditBuffer* lfileLine(RuleState* state, int number)
{
    Lfile* lf = lfileByNumber(state, number);
    return lf ? lf->line : nullptr;
}

// With output set, the outputs are searched and current is ignored. Otherwise current limits the
// test to the input being read instead of the whole chain.
int lfileIsAssigned(RuleState* state, int number, const char* name, int output, int current)
{
    Lfile* lf = lfileByNumber(state, number);
    if (!lf || !name) return 0;
    if (output) {
        for (LfileAssignment* a = lf->outputs; a; a = a->next) {
            if (std::strcmp(a->file->name, name) == 0) return 1;
        }
        return 0;
    }
    if (current) return lf->current && std::strcmp(lf->current->name, name) == 0 ? 1 : 0;
    for (LfileInput* in = lf->inputs; in; in = in->next) {
        if (std::strcmp(in->name, name) == 0) return 1;
    }
    return 0;
}

// The flag stays set until it is cleared here or the disk device meets it in its end test.
void rtSetInterrupt(RuleState* state, int flag)
{
    if (block(state)) block(state)->interrupt = flag ? 1 : 0;
}

int rtInterruptPending(RuleState* state) { return block(state) && block(state)->interrupt ? 1 : 0; }

int rtCheckFileName(const char* path) { return fileExists(path) ? 1 : 0; }

// Tests by opening the file for reading, then copies the path. out may be null for the test alone;
// otherwise it needs room for the path and its ending zero.
int rtCopyFileName(const char* path, char* out)
{
    if (!path || !*path) return 0;
    std::FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    std::fclose(f);
    if (out) std::strcpy(out, path);
    return 1;
}

// An unknown number, an unnamed entry or a failed open aborts the rule rather than merely failing
// the test.
int rtOpenLfileInput(RuleState* state, int number)
{
    Lfile* lf = lfileByNumber(state, number);
    if (lf && lf->name[0] && lfileOpen(state, lf->name, 0)) return kRuleSuccess;
    rtAbort(state);
    return kRuleTestFailed;
}

int rtOpenLfileOutput(RuleState* state, int number)
{
    Lfile* lf = lfileByNumber(state, number);
    if (lf && lf->name[0] && lfileOpen(state, lf->name, 1)) return kRuleSuccess;
    rtAbort(state);
    return kRuleTestFailed;
}

// The result of the write is dropped, so a failed write does not by itself make the rule fail. The
// text is flushed at once.
int rtWriteLfile(RuleState* state, int number, const char* text)
{
    lfileWrite(state, number, text, 1);
    return kRuleSuccess;
}

void rtClearSelectedStreams(RuleState* state)
{
    // 255 ends the list, so writing it first empties the list without touching the rest.
    if (state->structure && state->structure->selectedStreams) state->structure->selectedStreams[0] = 255;
}

// Appends a stream unless it is already listed or out of range: 3, 255 with 7 added becomes 3, 7,
// 255. As duplicates are kept out, streamCount + 1 bytes are enough.
void rtAddSelectedStream(RuleState* state, std::uint32_t s)
{
    std::uint8_t* list = state->structure ? state->structure->selectedStreams : nullptr;
    if (!list || s >= state->streamCount) return;
    std::uint32_t i = 0;
    for (; list[i] != 255; ++i) {
        if (list[i] == s) return;
    }
    list[i] = static_cast<std::uint8_t>(s);
    list[i + 1] = 255;
}

// Replaces the selection instead of adding to it; a null list just clears it.
int rtSelectStreams(RuleState* state, const std::uint8_t* list)
{
    rtClearSelectedStreams(state);
    for (; list && *list != 255; ++list) rtAddSelectedStream(state, *list);
    return kRuleSuccess;
}

// Works in place, which is possible because an escape never grows: the write place cannot overtake
// the read place. A zero quote character means that no such quote is expected. Returns the new
// length, or -1 for null text or a missing opening quote.
int rtUnescapeString(char* text, char openQuote, char closeQuote)
{
    if (!text) return -1;
    const char* in = text;
    if (openQuote) {
        if (*in != openQuote) return -1;
        ++in;
    }
    char* out = text;
    while (*in && !(closeQuote && *in == closeQuote)) {
        char c = *in++;
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (c == '\\' && *in) {
            c = *in++;
            switch (c) {
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            // Any other escaped character stands for itself, so an escaped closing quote becomes
            // text and does not end the string.
            default:
                if (c >= '0' && c <= '7') {
                    int code = c - '0';
                    // At most two more octal digits are taken: \101 gives 1*64 + 0*8 + 1 = 65, the
                    // letter A, and in \1018 the 8 is ordinary text.
                    for (int i = 0; i < 2 && *in >= '0' && *in <= '7'; ++i) code = code * 8 + (*in++ - '0');
                    c = static_cast<char>(code);
                }
                break;
            }
        }
        *out++ = c;
    }
    *out = 0;
    // \0 puts a zero byte into the text, so this length can be greater than what strlen finds.
    return static_cast<int>(out - text);
}

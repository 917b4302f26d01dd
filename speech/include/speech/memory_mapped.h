// Read-only memory-mapped files and the speech services variant that maps the recogniser's data files
// instead of reading them.
#pragma once

#include <cstdint>

#include "ce/types.h"
#include "speech/app_speech_services.h"

// closed -> file open (CreateFileForMap) -> mapping and view (Open) -> closed (Close); reusable.
class CMemoryMappedFile {
public:
    CMemoryMappedFile() = default;
    virtual ~CMemoryMappedFile();
    CMemoryMappedFile(const CMemoryMappedFile&) = delete;
    CMemoryMappedFile& operator=(const CMemoryMappedFile&) = delete;

    // Opens the file for mapping; true when opened.
    bool CreateFileForMap(const char16_t* path, std::uint32_t access, std::uint32_t shareMode, std::uint32_t creation);
    // Creates the mapping over the file and maps a view (`sizeLow` bytes; 0 the whole file).
    bool Open(const char16_t* name, std::uint32_t protect, std::uint32_t sizeHigh, std::uint32_t sizeLow,
              std::uint32_t unused, std::uint32_t viewAccess, std::uint32_t offsetHigh, std::uint32_t offsetLow);
    // Releases an existing view first.
    bool MapViewOfFile(std::uint32_t access, std::uint32_t offsetHigh, std::uint32_t offsetLow, std::uint32_t bytes);
    // True when there is no view; the view address is kept.
    bool UnmapViewOfFile();
    void Close();
    // Writes back `bytes` from `offset` when the offset lies inside the file.
    void Flush(std::uint32_t offset, std::uint32_t bytes);

    void* View() const { return m_view; }
    std::uint32_t FileSize() const;

private:
    HANDLE m_file = nullptr;
    HANDLE m_mapping = nullptr;
    void* m_view = nullptr;
};

class CMemoryMappedASS : public CAppSpeechServices {
public:
    CMemoryMappedASS() = default;
    ~CMemoryMappedASS() override;

protected:
    // Maps "engdata.bin", "vocabs.bin" and "audprmts.bin" read-only; -83 when one cannot be mapped.
    std::int32_t InitESRData() override;
    std::int32_t UninitESRData() override;

private:
    CMemoryMappedFile m_engineFile;
    CMemoryMappedFile m_vocabsFile;
    CMemoryMappedFile m_audioFile;
    CMemoryMappedFile m_userVocabFile;  // never opened: the mapped form reads no user vocabulary
};

// Read-only memory-mapped files over the Osu file-mapping calls, and the mapped form of the speech services.
#include "speech/memory_mapped.h"

#include "ce/files.h"
#include "osu/osu_file.h"

// Maps files into memory and holds the speech engine's data in three such mappings. The order of
// calls matters: CreateFileForMap opens the file, Open makes the mapping from it and then the
// view, and Close gives back view, mapping and file in that order. CMemoryMappedASS runs this
// sequence for the engine, vocabulary and audio files, publishes each view with its size, and then
// builds the recogniser's init data from the engine data. A failure on the way closes all three.
CMemoryMappedFile::~CMemoryMappedFile() { Close(); }

bool CMemoryMappedFile::CreateFileForMap(const char16_t* path, std::uint32_t access, std::uint32_t shareMode,
                                         std::uint32_t creation)
{
    HANDLE file = OsuOsCreateFile(path, access, shareMode, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Null and INVALID_HANDLE_VALUE both count as failure, and m_file is set only after this test,
    // so Close() and FileSize() need to check for null alone.
    if (!file || file == INVALID_HANDLE_VALUE) return false;
    m_file = file;
    return true;
}

bool CMemoryMappedFile::Open(const char16_t* name, std::uint32_t protect, std::uint32_t sizeHigh, std::uint32_t sizeLow,
                             std::uint32_t, std::uint32_t viewAccess, std::uint32_t offsetHigh, std::uint32_t offsetLow)
{
    m_mapping = OsuOsCreateFileMapping(m_file, nullptr, protect, sizeHigh, sizeLow, name);
    // When the mapping succeeds but the view fails, m_mapping stays set until Close(), so a caller
    // that gets false still has to close the object.
    if (!m_mapping) return false;
    return MapViewOfFile(viewAccess, offsetHigh, offsetLow, sizeLow);
}

bool CMemoryMappedFile::MapViewOfFile(std::uint32_t access, std::uint32_t offsetHigh, std::uint32_t offsetLow,
                                      std::uint32_t bytes)
{
    if (!UnmapViewOfFile()) return false;
    m_view = OsuOsMapViewOfFile(m_mapping, access, offsetHigh, offsetLow, bytes);
    return m_view != nullptr;
}

bool CMemoryMappedFile::UnmapViewOfFile()
{
    if (!m_view) return true;
    return OsuOsUnmapViewOfFile(m_view) == 0;
}

void CMemoryMappedFile::Close()
{
    if (m_mapping) {
        UnmapViewOfFile();
        m_view = nullptr;
        OsuOsCloseHandle(m_mapping);
        m_mapping = nullptr;
    }
    if (m_file) {
        OsuOsCloseHandle(m_file);
        m_file = nullptr;
    }
}

void CMemoryMappedFile::Flush(std::uint32_t offset, std::uint32_t bytes)
{
    // Without a file FileSize() is 0, so every offset is turned away. In a 4096-byte file offset
    // 4095 is flushed and 4096 is ignored.
    if (!m_view || offset >= FileSize()) return;
    OsuOsFlushViewOfFile(static_cast<char*>(m_view) + offset, bytes);
}

std::uint32_t CMemoryMappedFile::FileSize() const { return m_file ? OsuOsGetFileSize(m_file) : 0; }

CMemoryMappedASS::~CMemoryMappedASS()
{
    // Shut down while this variant's data handling still exists.
    Uninitialize();
}

std::int32_t CMemoryMappedASS::InitESRData()
{
    struct Target {
        std::int32_t (CAppSpeechServices::*path)(char16_t*, std::uint32_t);
        CMemoryMappedFile* file;
        void** data;
        std::uint32_t* size;
    };
    const Target targets[] = {
        {&CMemoryMappedASS::InitEngineDataFile, &m_engineFile, &m_engineData, &m_engineDataSize},
        {&CMemoryMappedASS::InitVocabsDataFile, &m_vocabsFile, &m_vocabsData, &m_vocabsDataSize},
        {&CMemoryMappedASS::InitAudioDataFile, &m_audioFile, &m_audioData, &m_audioDataSize},
    };
    std::int32_t rc = 0;
    for (const Target& t : targets) {
        char16_t path[kPathChars];
        (this->*t.path)(path, kPathChars);
        // The recogniser only reads its data: the files are mapped read-only.
        if (!t.file->CreateFileForMap(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING) ||
            !t.file->Open(nullptr, PAGE_READONLY, 0, 0, 0, FILE_MAP_READ, 0, 0)) {
            rc = kAssMapping;
            break;
        }
        *t.data = t.file->View();
        *t.size = t.file->FileSize();
    }
    if (rc == 0) rc = InitESRInitData(m_engineData, m_engineDataSize, m_engineBaseId, &m_initData);
    // A failure at a later file leaves earlier ones mapped and published; this closes them and
    // clears their pointers. Files not yet opened pass through Close() with null handles.
    if (rc != 0) UninitESRData();
    return rc;
}

std::int32_t CMemoryMappedASS::UninitESRData()
{
    m_engineFile.Close();
    m_vocabsFile.Close();
    m_audioFile.Close();
    m_engineData = m_vocabsData = m_audioData = m_userVocab = nullptr;
    m_engineDataSize = m_vocabsDataSize = m_audioDataSize = m_userVocabSize = 0;
    return 0;
}

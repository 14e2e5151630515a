// Loads a whole font file into memory, failing a runtime check if it can't be opened or is too
// large.
#define RUNTIME_CHECK_SOURCE "TextRenderer"
#include "text/FontFile.h"

#include <cstdint>

#include "app/ReadOnlyFile.h"
#include "app/Timer.h"

std::vector<unsigned char> readFontFile(const char* fileName, size_t maxBytes)
{
    ReadOnlyFile file(fileName);
    RUNTIME_ASSERT(file.isOpen(), "Could not open font file \"" << fileName << "\": " << file.openFailure() << ".");
    const int64_t size = file.size();
    // Comes before the allocation, so an oversized file is refused without reserving memory for
    // it.
    RUNTIME_ASSERT(size <= int64_t(maxBytes), "Font file \"" << fileName << "\" is larger than " << maxBytes << " bytes.");
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    file.readExactly(bytes.data(), bytes.size());
    return bytes;
}

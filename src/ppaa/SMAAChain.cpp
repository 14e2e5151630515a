// The lookup tables' checks name AAManager, the stage that reads them.
#define RUNTIME_CHECK_SOURCE "AAManager"
#include "ppaa/SMAAChain.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <nettle/sha2.h>

#include "app/DataFile.h"
#include "app/Timer.h"
#include "app/stuff.h"
#include "ppaa/PostProcessPass.h"

static const char* const areaFileName = "textures/smaa_area.raw";
static const char* const searchFileName = "textures/smaa_search.raw";
// 160 x 560 texels of two bytes make 179200 bytes, the layout build() uploads as GL_RG.
static const size_t areaFileBytes = 160 * 560 * 2;
static const size_t searchFileBytes = 66 * 33;
// Must stay at least as large as the bigger table, 179200 bytes, because readLookupFile() fills
// the buffer without resizing it.
static const size_t stagingBytes = 1048576;

// The SHA-256 digests of the published lookup tables: a file of the right
// size holding other bytes would give plausible but wrong blending weights.
static const char* const areaFileDigest = "8d13bff24657cd862bcee94188abbeada0b96f1d64f1a7ab329fe9cc159d0c7e";
static const char* const searchFileDigest = "e5d85ae5a659337e6d6654b85d2741a0b08a2c7d2eda200151fb0b3bd41e6966";

// One entry per channel, red first. intermediateImages() hands out this table's address, so it
// needs static storage.
static const IntermediateDecoding smaaEdgeDecoding = {{{"edge with the left neighbour", storedFraction, 1.0},
                                                       {"edge with the neighbour above", storedFraction, 1.0},
                                                       {nullptr, storedFraction, 1.0},
                                                       {nullptr, storedFraction, 1.0}}};

static const IntermediateDecoding smaaWeightDecoding = {
    {{"this pixel takes from the one above", storedFraction, 1.0},
     {"the one above takes from this pixel", storedFraction, 1.0},
     {"this pixel takes from the left one", storedFraction, 1.0},
     {"the left one takes from this pixel", storedFraction, 1.0}}};

// "not found." for a missing lookup file, the system's reason for any other failed open.
static std::string openFailure(int openError)
{
    return openError == ENOENT ? std::string("not found.")
                               : std::string("could not be opened: ") + std::strerror(openError) + ".";
}

// Returns the digest as 64 lower-case hex digits, the same form as the digest constants, so that
// the caller can compare the two as plain text.
static std::string sha256Hex(const unsigned char* bytes, size_t size)
{
    struct sha256_ctx context;
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_init(&context);
    sha256_update(&context, size, bytes);
    sha256_digest(&context, sizeof(digest), digest);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        // High half first: byte 0x8d appends "8" and then "d".
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

// Reads a lookup file, which must be a regular file of exactly `bytes` bytes
// holding the published table.
static void readLookupFile(const char* fileName, size_t bytes, const char* digest,
                           std::vector<unsigned char>& staging)
{
    int openError = 0;
    const std::unique_ptr<DataFile> f = DataFile::open(fileName, DataKind::lookupTable, openError);
    RUNTIME_ASSERT(f != NULL, fileName << " " << openFailure(openError));
    const int64_t size = f->size();
    // Checked before the read, so a short file is reported by its size and not as a wrong digest.
    // The expected size is cast to the signed type of size() to keep the comparison signed.
    RUNTIME_ASSERT(size == int64_t(bytes), fileName << " holds " << size << " bytes, expected " << bytes << ".");
    f->read(staging.data(), bytes);
    // Hashes only the bytes just read. The buffer is larger than either table, and during the
    // second call it still holds the rest of the area table behind the 2178 search bytes.
    const std::string found = sha256Hex(staging.data(), bytes);
    RUNTIME_ASSERT(found == digest, fileName << " is not the published SMAA lookup table: its SHA-256 digest is "
                                             << found << ", expected " << digest << ".");
}

// Deleting a null pointer does nothing, so a chain whose build() never ran can be destroyed as
// well.
SMAAChain::~SMAAChain()
{
    delete programs.smaaEdgeProgram;
    delete programs.smaaWeightProgram;
    delete programs.smaaBlendProgram;
    delete targets.smaaEdgesTarget;
    delete targets.smaaBlendTarget;
    delete lookups.smaaAreaTexture;
    delete lookups.smaaSearchTexture;
}

// Needs a current GL context and a chain that has not been built yet: the pointers are assigned
// without deleting what they held before.
void SMAAChain::build(int width, int height)
{
    // GLSL accepts only comments and white space ahead of #version, so that line leads the prefix
    // and the frame size follows it, for example "#define FRAME_WIDTH 800".
    const std::string smaaPrefix = formatString(
        "#version 410 compatibility\n#define FRAME_WIDTH %d\n#define FRAME_HEIGHT %d\n", width, height);
    // No sampler is set for this program: GL starts sampler uniforms at 0, the unit on which
    // runPass() binds the single input.
    programs.smaaEdgeProgram = new GLFragmentProgram("shaders/smaa_edge_pass.glsl", smaaPrefix.c_str());
    programs.smaaWeightProgram = new GLFragmentProgram("shaders/smaa_weight_pass.glsl", smaaPrefix.c_str());
    // The unit numbers here and for the blend program repeat the order of the input lists in
    // apply(); change both together.
    programs.smaaWeightProgram->setUniformInt("edgesTex", 0);
    programs.smaaWeightProgram->setUniformInt("areaTex", 1);
    programs.smaaWeightProgram->setUniformInt("searchTex", 2);
    programs.smaaBlendProgram = new GLFragmentProgram("shaders/smaa_blend_pass.glsl", smaaPrefix.c_str());
    programs.smaaBlendProgram->setUniformInt("colorTex", 0);
    programs.smaaBlendProgram->setUniformInt("blendTex", 1);

    targets.smaaEdgesTarget = newPassTarget(width, height);
    targets.smaaBlendTarget = newPassTarget(width, height);
    targets.smaaEdgesTarget->setFiltering(GL_LINEAR);
    targets.smaaBlendTarget->setFiltering(GL_LINEAR);

    std::vector<unsigned char> staging(stagingBytes);
    readLookupFile(areaFileName, areaFileBytes, areaFileDigest, staging);
    lookups.smaaAreaTexture = new GLRenderTexture(160, 560, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 1, false);
    lookups.smaaAreaTexture->setWrapping(GL_CLAMP_TO_EDGE);
    lookups.smaaAreaTexture->setFiltering(GL_LINEAR);
    lookups.smaaAreaTexture->bindTexture(0);
    // Fills whichever texture is bound, hence the bind just before. Rows are 320 bytes, a multiple
    // of four, so GL's default unpack alignment fits them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, 160, 560, 0, GL_RG, GL_UNSIGNED_BYTE, staging.data());

    readLookupFile(searchFileName, searchFileBytes, searchFileDigest, staging);
    lookups.smaaSearchTexture = new GLRenderTexture(66, 33, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, false);
    lookups.smaaSearchTexture->setWrapping(GL_CLAMP_TO_EDGE);
    // Nearest, so that a lookup returns one stored byte and not a mix of neighbouring entries.
    lookups.smaaSearchTexture->setFiltering(GL_NEAREST);
    lookups.smaaSearchTexture->bindTexture(0);
    // 66-byte rows: tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With an alignment of 4, GL would step 68 bytes per row instead of 66: row 1 would start 2
    // bytes late and row 32 would start 64 bytes late.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 66, 33, 0, GL_RED, GL_UNSIGNED_BYTE, staging.data());
    // Back to GL's default, since this setting is global to the context and would affect later
    // uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Needs build() first. The source is read again by the last pass while the target is being
// written, so the two must be different textures: GL leaves sampling the texture being drawn to
// undefined.
void SMAAChain::apply(GLRenderTexture* source, GLRenderTexture* target)
{
    // The first two passes discard pixels without edges, which must then
    // read as zero edges and zero weights.
    runPass(programs.smaaEdgeProgram, targets.smaaEdgesTarget, {source}, clearToZero);
    runPass(programs.smaaWeightProgram, targets.smaaBlendTarget,
            {targets.smaaEdgesTarget, lookups.smaaAreaTexture, lookups.smaaSearchTexture}, clearToZero);
    // GL now encodes the shader's linear output when the target has an sRGB format; other formats
    // are unaffected. The state is switched off afterwards whatever it was before, so a caller
    // that had it on must enable it again.
    glEnable(GL_FRAMEBUFFER_SRGB);
    runPass(programs.smaaBlendProgram, target, {source, targets.smaaBlendTarget});
    glDisable(GL_FRAMEBUFFER_SRGB);
}

std::vector<AAIntermediateImage> SMAAChain::intermediateImages() const
{
    // Dereferences the targets, so build() must have run. The entries refer to the live textures
    // and hold no copy of the pixels: the next apply() changes what they show.
    const GLRenderTexture& edges = *targets.smaaEdgesTarget;
    const GLRenderTexture& weights = *targets.smaaBlendTarget;
    return {AAIntermediateImage{"SMAA edges", "edges", "SMAA edge pass output", edges.texture, edges.width,
                                edges.height, &smaaEdgeDecoding},
            AAIntermediateImage{"SMAA blending weights", "weights", "SMAA blending weights", weights.texture,
                                weights.width, weights.height, &smaaWeightDecoding}};
}

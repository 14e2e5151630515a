// The AAManager host: target coverage, GL object lifetime across mode
// changes, the TPXAA history, the frame-size defines and the lookup files.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "app/CheckReports.h"
#include "support/SyntheticScenes.h"

using testing_support::Image;

namespace {

// Both paths are relative, so the tests must run from the directory that holds textures/. Several
// tests below delete or rewrite these files in place, each under a FileGuard.
const char* const areaFile = "textures/smaa_area.raw";
const char* const searchFile = "textures/smaa_search.raw";

// The caller owns the returned target. Nothing is drawn into it here, so a test must not rely on
// its first contents.
GLRenderTexture* newTarget(int width, int height)
{
    return new GLRenderTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
}

// The scene repeated over a picture of any size.
Image tiled(const Image& tile, int width, int height)
{
    // The modulo wraps the tile at its right and top ends: with a 64-pixel tile, column 70 repeats
    // column 6. A size that is no multiple of the tile cuts the last copy short.
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                image.at(x, y)[c] = tile.at(x % tile.width, y % tile.height)[c];
    return image;
}

Image filled(int width, int height, std::array<uint8_t, 4> colour)
{
    Image image;
    image.width = width;
    image.height = height;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
    return image;
}

// Returns the picture by value, so it stays valid whatever becomes of the scene list. The index is
// not checked.
Image sceneInput(size_t index) { return testing_support::syntheticScenes()[index].input; }

// Restores a file of the working directory when the test ends.
class FileGuard {
public:
    // The parameter has the member's name and has been moved from by the time the file is read,
    // hence this->path. The bytes are read at construction, so a guard must exist before its file
    // is removed or rewritten.
    explicit FileGuard(std::string path) : path(std::move(path)), bytes(testing_support::readWholeFile(this->path)) {}
    // Also runs when a failed ASSERT leaves the test early, so later tests find the file as it
    // was.
    ~FileGuard() { testing_support::writeWholeFile(path, bytes); }
    // Must stay declared before bytes: members are initialised in declaration order, and bytes is
    // read through path.
    const std::string path;
    const std::string bytes;
};

}  // namespace

TEST(AAManager, EveryModeWritesEveryTargetPixel)
{
    // Only red, green and blue are compared below, so a pixel counts as unwritten even if its
    // alpha alone has changed. The scene must not itself yield this colour.
    const std::array<uint8_t, 4> sentinel = {255, 0, 255, 255};
    struct Size {
        int width, height;
    };
    // Odd, non-square, and larger than the 800 x 600 window.
    for (const Size size : {Size{120, 88}, Size{1000, 700}}) {
        const Image input = tiled(sceneInput(1), size.width, size.height);
        AAManager manager(size.width, size.height);
        std::unique_ptr<GLRenderTexture> source(testing_support::newTargetFromImage(input));
        for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
            SCOPED_TRACE(std::string(ppaaModeNames[mode]) + " at " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            // A fresh sentinel target for each mode; a reused one would hold the previous mode's
            // picture and hide pixels this mode leaves out.
            std::unique_ptr<GLRenderTexture> target(
                testing_support::newTargetFromImage(filled(size.width, size.height, sentinel)));
            manager.mode = mode;
            testing_support::setPostProcessState(size.width, size.height);
            manager.apply(source.get(), target.get());
            ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            const Image output = testing_support::readTarget(target.get());
            int untouched = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    untouched += std::equal(sentinel.begin(), sentinel.begin() + 3, output.at(x, y));
            EXPECT_EQ(untouched, 0);
        }
    }
}

TEST(AAManager, SteppingThroughAllModesCreatesAndDeletesNoGLObject)
{
    const Image input = sceneInput(3);
    AAManager manager(input.width, input.height);
    std::unique_ptr<GLRenderTexture> source(testing_support::newTargetFromImage(input));
    std::unique_ptr<GLRenderTexture> target(newTarget(input.width, input.height));
    // Taken once the manager, source and target exist, so whatever their construction creates is
    // part of the baseline and only the frames can make a difference.
    const std::vector<std::vector<GLuint>> before = testing_support::liveGLObjects();
    // Guards against an empty listing, which would equal another empty one and prove nothing.
    ASSERT_FALSE(before[0].empty());
    // The second round adds the step from the last mode back to the first, and runs each mode
    // again after it has already drawn once.
    for (int round = 0; round < 2; ++round)
        for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
            manager.mode = mode;
            testing_support::setPostProcessState(input.width, input.height);
            manager.apply(source.get(), target.get());
        }
    EXPECT_EQ(testing_support::liveGLObjects(), before);
}

TEST(AAManager, HistoryIndexAlternatesOverTPXAAFramesOnly)
{
    const Image input = sceneInput(0);
    AAManager manager(input.width, input.height);
    EXPECT_EQ(manager.tpxaa.historyIndex, 0);
    // TPXAA frames flip it; frames of the other modes leave it.
    const struct {
        // The rows share one manager, so each index builds on the row before. An index that
        // flipped on every frame would already fail at the fourth row, where PXAA must leave it at
        // 1.
        PPAAMode mode;
        int indexAfter;
    } frames[] = {{PPAA_TPXAA, 1}, {PPAA_TPXAA, 0}, {PPAA_TPXAA, 1}, {PPAA_PXAA, 1}, {PPAA_NONE, 1},
                  {PPAA_TPXAA, 0}, {PPAA_FXAA, 0},  {PPAA_SMAA, 0},  {PPAA_TPXAA, 1}, {PPAA_TPXAA, 0}};
    for (const auto& frame : frames) {
        manager.mode = frame.mode;
        testing_support::postProcess(manager, input);
        EXPECT_EQ(manager.tpxaa.historyIndex, frame.indexAfter) << "after a " << ppaaModeNames[frame.mode] << " frame";
    }
}

TEST(AAManager, TPXAAHistorySurvivesFramesOfEveryOtherMode)
{
    const Image input = sceneInput(3);
    AAManager switching(input.width, input.height);
    // The control: it gets the same TPXAA frames as the other manager but never changes mode.
    AAManager steady(input.width, input.height);
    switching.mode = steady.mode = PPAA_TPXAA;
    // Three frames write entries 0, 1 and 0 in turn, so both hold a real predicate and the index
    // stands at 1, not at its starting value.
    for (int frame = 0; frame < 3; ++frame) {
        testing_support::postProcess(switching, input);
        testing_support::postProcess(steady, input);
    }
    const Image history0 = testing_support::readTarget(switching.tpxaa.targets.predicateHistory[0]);
    const Image history1 = testing_support::readTarget(switching.tpxaa.targets.predicateHistory[1]);
    const int index = switching.tpxaa.historyIndex;

    for (PPAAMode mode : {PPAA_NONE, PPAA_FXAA, PPAA_SMAA, PPAA_PXAA}) {
        switching.mode = mode;
        // A different picture, so that any write to the history would show.
        testing_support::postProcess(switching, sceneInput(4));
    }
    EXPECT_EQ(testing_support::readTarget(switching.tpxaa.targets.predicateHistory[0]).rgba, history0.rgba);
    EXPECT_EQ(testing_support::readTarget(switching.tpxaa.targets.predicateHistory[1]).rgba, history1.rgba);
    EXPECT_EQ(switching.tpxaa.historyIndex, index);

    // Back in TPXAA, the frame continues as if nothing had run in between.
    switching.mode = PPAA_TPXAA;
    // This is the fourth TPXAA frame for both managers, so a lost or altered history would show as
    // a different picture.
    EXPECT_EQ(testing_support::postProcess(switching, input).rgba, testing_support::postProcess(steady, input).rgba);
}

TEST(AAManager, ARebuiltManagerStartsTPXAAOverWithClearedHistory)
{
    const Image input = sceneInput(2);
    const Image firstFrame = testing_support::postProcess(PPAA_TPXAA, input);
    {
        // The inner scope destroys this manager before the next one is built, so the new one may
        // be given the same GL names or memory and has to clear its history itself.
        AAManager old(input.width, input.height);
        old.mode = PPAA_TPXAA;
        for (int frame = 0; frame < 3; ++frame)
            testing_support::postProcess(old, sceneInput(3));
        // Three flips from 0 end at 1. After an even number of frames the index would be back at
        // 0, and the check on the rebuilt manager would say less.
        ASSERT_EQ(old.tpxaa.historyIndex, 1);
    }
    AAManager rebuilt(input.width, input.height);
    EXPECT_EQ(rebuilt.tpxaa.historyIndex, 0);
    // All four channels are zero, alpha included: a predicate level of 0 means no edge, so the
    // first frame finds no history to blend with.
    const Image zero = filled(input.width, input.height, {0, 0, 0, 0});
    EXPECT_EQ(testing_support::readTarget(rebuilt.tpxaa.targets.predicateHistory[0]).rgba, zero.rgba);
    EXPECT_EQ(testing_support::readTarget(rebuilt.tpxaa.targets.predicateHistory[1]).rgba, zero.rgba);
    rebuilt.mode = PPAA_TPXAA;
    EXPECT_EQ(testing_support::postProcess(rebuilt, input).rgba, firstFrame.rgba);
}

// The shader that writes the target in each case is replaced by one that
// writes FRAME_WIDTH and FRAME_HEIGHT (high and low bytes) and __VERSION__.
TEST(AAManager, ShadersSeeThePostProcessSizeAndTheirVersion)
{
    // A channel of the target holds one byte, so each number is split in two: 1600 becomes 6 and
    // 64, version 410 becomes 1 and 154. The left half shows the size, the right half the version.
    // The probe has no version line of its own, as one would override what is being tested.
    const char* const probe =
        "void main()\n"
        "{\n"
        "    float w = float(FRAME_WIDTH), h = float(FRAME_HEIGHT), v = float(__VERSION__);\n"
        "    vec4 size = vec4(floor(w / 256.0), mod(w, 256.0), floor(h / 256.0), mod(h, 256.0));\n"
        "    vec4 version = vec4(floor(v / 256.0), mod(v, 256.0), 0.0, 255.0);\n"
        "    gl_FragColor = (gl_TexCoord[0].s < 0.5 ? size : version) / 255.0;\n"
        "}\n";
    const struct {
        PPAAMode mode;
        const char* finalShader;
        int version;  // the frame prefix has no version line: GLSL 1.10
    } cases[] = {{PPAA_FXAA, "shaders/fxaa_pass.glsl", 110},
                 {PPAA_PXAA, "shaders/apply_aa_predicate.glsl", 110},
                 {PPAA_TPXAA, "shaders/apply_aa_predicate_temp.glsl", 110},
                 {PPAA_SMAA, "shaders/smaa_blend_pass.glsl", 410}};
    const struct {
        int width, height;
    } sizes[] = {{1600, 1200}, {800, 600}};
    for (const auto& c : cases) {
        // Declared outside the size loop, so the probe stays in place until both managers have
        // been built and have drawn.
        FileGuard restore(c.finalShader);
        testing_support::writeWholeFile(c.finalShader, probe);
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(ppaaModeNames[c.mode]) + " at " + std::to_string(size.width));
            AAManager manager(size.width, size.height);
            manager.mode = c.mode;
            const Image output =
                testing_support::postProcess(manager, filled(size.width, size.height, {90, 90, 90, 255}));
            // One pixel in from opposite corners, well to either side of the 0.5 split. The low
            // byte of the height travels in alpha, so the target must keep that channel.
            const uint8_t* left = output.at(1, 1);
            const uint8_t* right = output.at(size.width - 2, size.height - 2);
            EXPECT_EQ(left[0] * 256 + left[1], size.width);
            EXPECT_EQ(left[2] * 256 + left[3], size.height);
            EXPECT_EQ(right[0] * 256 + right[1], c.version);
        }
    }
}

TEST(AAManager, AMissingLookupFileEndsConstructionNamingIt)
{
    // With both files gone the message names the area file, which pins the order of loading.
    const struct {
        std::vector<const char*> removed;
        const char* message;
    } cases[] = {{{areaFile, searchFile}, "textures/smaa_area.raw not found."},
                 {{areaFile}, "textures/smaa_area.raw not found."},
                 {{searchFile}, "textures/smaa_search.raw not found."}};
    // The line is looked up from the text of the check, so edits to that source file do not break
    // the test. One line serves all cases: both files are opened through the same check.
    const int line = check_reports::lineOfCheck("ppaa/SMAAChain.cpp", "f != NULL");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Both files are guarded in every case, and read before the loop below removes any.
        FileGuard area(areaFile), search(searchFile);
        for (const char* file : c.removed)
            std::remove(file);
        const check_reports::FailedCheck failed =
            check_reports::runFailingCheck([] { AAManager manager(64, 64); });
        check_reports::expectReportEverywhere(
            failed, check_reports::conditionReport("AAManager", line, "f != NULL", c.message));
    }
}

TEST(AAManager, AMissingAreaFileStopsBeforeTheSearchFileIsOpened)
{
    FileGuard area(areaFile);
    std::remove(areaFile);
    // Non-blocking, because no event is the expected outcome: read then returns -1 at once, where
    // a blocking descriptor would hang the test.
    const int watcher = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watcher, 0);
    // The watch has to be in place before the manager is built, since inotify reports only what
    // happens after it is added.
    ASSERT_GE(inotify_add_watch(watcher, searchFile, IN_OPEN), 0);
    check_reports::runFailingCheck([] { AAManager manager(64, 64); });
    // Must have room for at least one event. With too small a buffer read fails with -1, which the
    // check below would take for no event.
    char events[4096];
    EXPECT_LE(read(watcher, events, sizeof events), 0) << "the search file was opened";
    close(watcher);
}

TEST(AAManager, AShortLookupFileEndsConstructionNamingIt)
{
    for (const char* file : {areaFile, searchFile}) {
        SCOPED_TRACE(file);
        FileGuard restore(file);
        // One byte short is the smallest shortfall, so a loader that only looked for an empty or
        // missing file would not pass.
        testing_support::writeWholeFile(file, restore.bytes.substr(0, restore.bytes.size() - 1));
        const check_reports::FailedCheck failed =
            check_reports::runFailingCheck([] { AAManager manager(64, 64); });
        EXPECT_NE(failed.what.find(file), std::string::npos) << failed.what;
    }
}

TEST(AAManager, ALookupFileOfTheRightSizeWithOtherBytesEndsConstructionNamingIt)
{
    // The digests are those of the unmodified files, as the message prints them; replacing a table
    // means changing its digest here too.
    const struct {
        const char* file;
        const char* digest;
    } cases[] = {{areaFile, "8d13bff24657cd862bcee94188abbeada0b96f1d64f1a7ab329fe9cc159d0c7e"},
                 {searchFile, "e5d85ae5a659337e6d6654b85d2741a0b08a2c7d2eda200151fb0b3bd41e6966"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        FileGuard restore(c.file);
        std::string changed = restore.bytes;
        changed[changed.size() / 2] ^= 1; // one bit: the size and nearly every value are right
        testing_support::writeWholeFile(c.file, changed);
        const check_reports::FailedCheck failed = check_reports::runFailingCheck([] { AAManager manager(64, 64); });
        // The message is matched in two parts because the digest of the changed file stands
        // between them.
        EXPECT_THAT(failed.what, testing::HasSubstr(std::string("\n# Message: ") + c.file +
                                                    " is not the published SMAA lookup table: its SHA-256 digest is "));
        EXPECT_THAT(failed.what, testing::HasSubstr(std::string(", expected ") + c.digest + ".\n"));
    }
}

TEST(AAManager, LookupTexturesHoldTheFileBytesTexelForTexel)
{
    AAManager manager(64, 64);
    const struct {
        GLRenderTexture* texture;
        const char* file;
        GLenum format;
        size_t bytesPerTexel;
    } lookups[] = {{manager.smaa.lookups.smaaAreaTexture, areaFile, GL_RG, 2},
                   {manager.smaa.lookups.smaaSearchTexture, searchFile, GL_RED, 1}};
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(lookup.file);
        const std::string file = testing_support::readWholeFile(lookup.file);
        // Also protects the read-back: GL writes as many bytes as the texture's size calls for,
        // and the buffer is only as long as the file.
        ASSERT_EQ(file.size(), size_t(lookup.texture->width * lookup.texture->height) * lookup.bytesPerTexel);
        std::string texels(file.size(), '\0');
        lookup.texture->bindTexture(0);
        // The default alignment of 4 pads each row to a multiple of four bytes, so a 66-byte row
        // would take 68, shifting later rows and running past the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, lookup.format, GL_UNSIGNED_BYTE, &texels[0]);
        // Back to GL's default, since the setting belongs to the context and would carry over to
        // later read-backs.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // Texel (x, y) is file byte (width * y + x) * bytesPerTexel (+ 1 for G).
        EXPECT_TRUE(texels == file);
    }
}

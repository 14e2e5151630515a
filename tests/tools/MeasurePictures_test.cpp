// jaglens-measure --image: pictures built so that their figures are known
// (an edge whose reference differs by exactly k levels on exactly its edge
// pixels, a flat picture no mode may touch), the CSV and table rows of a
// picture run, and every bad picture or picture option refused with 2 and
// the reason before anything is written.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "support/GLTestContext.h"
#include "tools/MeasureRun.h"

using measure_test::figure;
using measure_test::Figures;
using measure_test::filesIn;
using measure_test::parseCsv;
using measure_test::runMeasure;
using measure_test::ToolRun;
using measure_test::treeOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;
using testing::UnorderedElementsAreArray;

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> modes = {"none", "fxaa", "smaa", "pxaa", "tpxaa"};

void setGrey(RGBAImage& image, int x, int y, int level)
{
    uint8_t* pixel = image.at(x, y);
    pixel[0] = pixel[1] = pixel[2] = uint8_t(level);
    pixel[3] = 255;
}

// Dark left of the middle column, light from it on, both one level brighter
// each row up: no 3x3 neighbourhood off the edge varies by more than 2
// levels, and the picture upside down differs from itself everywhere.
RGBAImage edgePicture(int width, int height)
{
    RGBAImage picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setGrey(picture, x, y, (x < width / 2 ? 40 : 200) + y);
    return picture;
}

// The two columns beside the edge k levels closer to each other. For k <= 2
// no neighbourhood off those columns varies by more than 4 levels, so they
// are exactly the reference's edge pixels and None's edge MAE is k.
RGBAImage edgeReference(int width, int height, int k)
{
    RGBAImage reference = edgePicture(width, height);
    for (int y = 0; y < height; ++y) {
        setGrey(reference, width / 2 - 1, y, reference.at(width / 2 - 1, y)[0] + k);
        setGrey(reference, width / 2, y, reference.at(width / 2, y)[0] - k);
    }
    return reference;
}

// Light above a line rising one pixel every two columns: a staircase, the
// aliasing every post-process technique is there to soften.
RGBAImage staircasePicture(int width, int height)
{
    RGBAImage picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setGrey(picture, x, y, 2 * y > x + 8 ? 220 : 30);
    return picture;
}

RGBAImage flatPicture(int width, int height)
{
    RGBAImage picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setGrey(picture, x, y, 97);
    return picture;
}

void savePNG(const RGBAImage& picture, const std::string& path)
{
    std::string reason;
    ASSERT_TRUE(picture.savePNG(path, 3, reason)) << path << ": " << reason;
}

// Uncompressed 24-bit TGA with the origin at the lower left: rows bottom
// first, as RGBAImage holds them, pixels in B, G, R order.
void saveTGA(const RGBAImage& picture, const std::string& path)
{
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(picture.width & 255);
    bytes[13] = char(picture.width >> 8);
    bytes[14] = char(picture.height & 255);
    bytes[15] = char(picture.height >> 8);
    bytes[16] = 24;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c : {2, 1, 0})
                bytes += char(picture.at(x, y)[c]);
    testing_support::writeWholeFile(path, bytes);
}

ToolRun runPictures(const std::string& pictures, const std::string& moreArguments = "")
{
    return runMeasure("--run-dir '" + testing_support::workingDirectory() + "' --timing-frames 3 --out report " +
                      pictures + " " + moreArguments);
}

// Four pictures: an edge as TGA with a PNG reference 2 levels off on its
// edge, a lower one 1 level off, a flat one that is its own reference, and
// a staircase without a reference.
ToolRun runKnownPictures()
{
    saveTGA(edgePicture(40, 30), "edge.tga");
    savePNG(edgeReference(40, 30, 2), "edge_ref.png");
    savePNG(edgePicture(40, 20), "thin.png");
    savePNG(edgeReference(40, 20, 1), "thin_ref.png");
    savePNG(flatPicture(24, 16), "flat.png");
    savePNG(staircasePicture(32, 24), "bare.png");
    return runPictures("--image edge.tga --reference edge_ref.png --image thin.png --reference thin_ref.png "
                       "--image flat.png --reference flat.png --image bare.png");
}

TEST(MeasurePictures, edgeErrorIsTheOneBuiltInAndTheFlatPictureIsLeftBitExactByEveryMode)
{
    const ToolRun run = runKnownPictures();
    ASSERT_EQ(run.status, 0) << run.err;
    const Figures csv = parseCsv(testing_support::readWholeFile("report/measure.csv"));

    // None passes every picture through unchanged, the TGA the right way up.
    for (const char* picture : {"edge", "thin", "flat", "bare"}) {
        SCOPED_TRACE(picture);
        EXPECT_EQ(figure(csv, std::string("none/") + picture, "changed_pixels"), 0.0);
        EXPECT_EQ(figure(csv, std::string("none/") + picture, "mean_change"), 0.0);
    }
    EXPECT_EQ(figure(csv, "none/edge", "edge_mae"), 2.0);
    EXPECT_EQ(figure(csv, "none/edge", "edge_pixels"), 2.0 * 30);
    EXPECT_EQ(figure(csv, "none/edge", "pixels"), 40.0 * 30);
    EXPECT_EQ(figure(csv, "none/edge", "mae"), 2.0 * 2 / 40);
    EXPECT_NEAR(figure(csv, "none/edge", "edge_psnr_db"), 10.0 * std::log10(255.0 * 255.0 / 4.0), 1e-4);
    EXPECT_EQ(figure(csv, "none/thin", "edge_mae"), 1.0);
    EXPECT_GT(figure(csv, "none/edge", "flip_mean"), figure(csv, "none/thin", "flip_mean"));
    EXPECT_GT(figure(csv, "none/thin", "flip_mean"), 0.0);
    EXPECT_EQ(figure(csv, "none/thin", "edge_pixels"), 2.0 * 20);
    // "all" pools the edge pixels of every picture with a reference.
    EXPECT_NEAR(figure(csv, "none/all", "edge_mae"), (60.0 * 2 + 40.0 * 1) / 100.0, 1e-9);
    EXPECT_EQ(figure(csv, "none/all", "edge_pixels"), 100.0);
    EXPECT_NEAR(figure(csv, "none/all", "mae"), (60.0 * 2 + 40.0 * 1) / (1200.0 + 800.0 + 384.0), 5e-5);
    EXPECT_EQ(figure(csv, "none/all", "pixels"), 1200.0 + 800.0 + 384.0 + 768.0);
    // FLIP pools the pixels of the pictures with a reference alone: the bare one has none to add.
    EXPECT_NEAR(figure(csv, "none/all", "flip_mean"),
                (figure(csv, "none/edge", "flip_mean") * 1200.0 + figure(csv, "none/thin", "flip_mean") * 800.0 +
                 figure(csv, "none/flat", "flip_mean") * 384.0) /
                    (1200.0 + 800.0 + 384.0),
                1e-4);

    for (const std::string& mode : modes) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(figure(csv, mode + "/flat", "changed_pixels"), 0.0);
        EXPECT_EQ(figure(csv, mode + "/flat", "mae"), 0.0);
        EXPECT_TRUE(std::isinf(figure(csv, mode + "/flat", "psnr_db")));
        EXPECT_EQ(figure(csv, mode + "/flat", "edge_pixels"), 0.0);
        EXPECT_EQ(figure(csv, mode + "/flat", "flat_pixels_moved"), 0.0);
        EXPECT_EQ(figure(csv, mode + "/flat", "flip_mean"), 0.0);
        // Without a reference there are no error figures, only the change.
        for (const char* column :
             {"mae", "psnr_db", "edge_mae", "edge_psnr_db", "flat_pixels_moved", "edge_pixels", "flip_mean"})
            EXPECT_EQ(csv.at(mode + "/bare").at(column), "") << column;
        if (mode != "none") {
            EXPECT_GT(figure(csv, mode + "/bare", "changed_pixels"), 0.0) << "the staircase was left as it was";
        }
        // Cost at each picture's size, and every picture once in "all".
        double sum = 0.0;
        for (const char* picture : {"edge", "thin", "flat", "bare"}) {
            EXPECT_GT(figure(csv, mode + "/" + picture, "post_ms"), 0.0) << picture;
            sum += figure(csv, mode + "/" + picture, "post_ms");
        }
        EXPECT_NEAR(figure(csv, mode + "/all", "post_ms"), sum, 5e-4);
    }
}

TEST(MeasurePictures, writesTheReportDirectoryWithOneCsvRowPerModeAndPictureAndTheTable)
{
    const ToolRun run = runKnownPictures();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("[4/4] bare (32x24, no reference)"));
    EXPECT_THAT(run.err, HasSubstr("wrote " + fs::absolute("report/index.html").string()));
    EXPECT_THAT(filesIn("report"),
                UnorderedElementsAreArray({"measure.md", "measure.csv", "measure-run.txt", "contact-sheet.png",
                                           "intermediates", "crops", "index.html"}));
    // The page's crops: the reference's or the input's, each mode's and its
    // difference from that, no motion for a still picture.
    EXPECT_THAT(filesIn("report/crops"),
                UnorderedElementsAreArray({"picture-1", "picture-2", "picture-3", "picture-4"}));
    std::vector<std::string> crops = {"comparison.png"};
    for (const std::string& mode : modes)
        crops.insert(crops.end(), {mode + ".png", mode + "-difference.png"});
    EXPECT_THAT(filesIn("report/crops/picture-4"), UnorderedElementsAreArray(crops));
    // A picture with a reference has each mode's FLIP map too.
    for (const std::string& mode : modes)
        crops.push_back(mode + "-flip.png");
    EXPECT_THAT(filesIn("report/crops/picture-1"), UnorderedElementsAreArray(crops));
    std::vector<std::string> intermediates;
    for (const char* picture : {"edge", "thin", "flat", "bare"})
        for (const char* image : {"fxaa-luma", "smaa-edges", "smaa-weights", "pxaa-sources-bottom", "pxaa-sources-left",
                                  "pxaa-predicate", "tpxaa-sources-bottom", "tpxaa-sources-left", "tpxaa-predicate",
                                  "tpxaa-history"})
            intermediates.push_back(std::string(picture) + "-" + image + ".png");
    EXPECT_THAT(filesIn("report/intermediates"), UnorderedElementsAreArray(intermediates));

    const std::string text = testing_support::readWholeFile("report/measure.csv");
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "configuration,scene,width,height,post_ms,mae,psnr_db,edge_mae,edge_psnr_db,flat_pixels_moved,"
              "changed_pixels,mean_change,pixels,edge_pixels,post_ms_q1,post_ms_q3,load_average,flip_mean");
    std::set<std::string> expected;
    for (const std::string& mode : modes)
        for (const char* scene : {"edge", "thin", "flat", "bare", "all"})
            expected.insert(mode + "/" + scene);
    std::set<std::string> rows;
    for (const auto& [key, columns] : parseCsv(text))
        rows.insert(key);
    EXPECT_EQ(rows, expected);

    EXPECT_EQ(testing_support::readWholeFile("report/measure.md"), run.out);
    // Post ms and its interquartile range, then the figures.
    EXPECT_THAT(run.out, ContainsRegex("\\| none \\| edge \\| [0-9.]+ \\| [0-9.]+\xE2\x80\x93[0-9.]+ \\| 0\\.10 \\| "
                                       "[0-9.]+ \\| 2\\.00 \\| 42\\.11 \\| 0 \\| 0 \\| 0\\.00 \\|"));
    EXPECT_THAT(run.out, ContainsRegex("\\| tpxaa \\| bare \\| [0-9.]+ \\| [0-9.]+\xE2\x80\x93[0-9.]+ \\| - \\| - \\| "
                                       "- \\| - \\| - \\| [0-9]+ \\| [0-9.]+ \\|"));
    EXPECT_THAT(run.out, HasSubstr("| edge | edge.tga | 40x30 | edge_ref.png | 5.0 % |"));
    EXPECT_THAT(run.out, HasSubstr("| bare | bare.png | 32x24 | none | - |"));

    // The sheet: a title and the pictures' names, then the row of the
    // references' crops and five rows of the modes', each as high as the
    // highest crop (30 pixels of edge, at 2x) above its label or figure.
    testing_support::Image sheet;
    std::string reason;
    ASSERT_TRUE(sheet.load("report/contact-sheet.png", reason)) << reason;
    EXPECT_EQ(sheet.height, 8 + 2 * 28 + 6 + 6 * (2 * 30 + 28 + 6) - 6 + 8);
}

// The modes of every picture are timed together in rounds ordered by the
// run's seed, as the scenes' configurations are, and the costs compared
// round by round.
TEST(MeasurePictures, theSeedIsTakenAndRecordedAndEveryPictureIsTimedInRoundsOfEveryMode)
{
    savePNG(edgePicture(40, 30), "edge.png");
    savePNG(edgeReference(40, 30, 2), "edge_ref.png");
    savePNG(staircasePicture(32, 24), "bare.png");
    // Nineteen frames in seven rounds: five of three, then two of two.
    const ToolRun run = runMeasure("--run-dir '" + testing_support::workingDirectory() +
                                   "' --timing-frames 19 --seed 4294967295 --out report --configs none,fxaa,tpxaa "
                                   "--image edge.png --reference edge_ref.png --image bare.png");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("cost the median of 7 rounds per picture (19 frames of AAManager::apply, every "
                                   "mode in every round, shuffled by seed 4294967295)"));
    EXPECT_THAT(run.err, HasSubstr("[2/2] bare (32x24, no reference): none fxaa tpxaa, timed in 7 rounds"));
    EXPECT_THAT(testing_support::readWholeFile("report/measure-run.txt"),
                HasSubstr("\nrounds 7\nseed 4294967295\n"));
    // No cost is judged by the spreads of its frames alone.
    for (const char* spreads : {"within their spreads", "within the spreads", "larger than the spreads"})
        EXPECT_THAT(run.out, testing::Not(HasSubstr(spreads)));
    // The strip: a row per mode on each picture, every timed frame in it.
    const std::string page = testing_support::readWholeFile("report/index.html");
    EXPECT_EQ(measure_test::frameTimeDots(page), 19 * 3 * 2);
    EXPECT_THAT(page, HasSubstr(">tpxaa on bare</text>"));
    EXPECT_THAT(page, HasSubstr(">post-process ms, every timed frame</text>"));
    EXPECT_THAT(page, HasSubstr("per-round differences"));

    // A single round, as --timing-frames 3 gives, can tell no two costs apart, and says so.
    savePNG(staircasePicture(32, 24), "one.png");
    const ToolRun once = runPictures("--configs none,fxaa --image one.png --reference one.png");
    ASSERT_EQ(once.status, 0) << once.err;
    EXPECT_THAT(once.out, HasSubstr("Not significant: 1 timing round is too few to tell any two costs apart"));
    EXPECT_THAT(testing_support::readWholeFile("report/measure-run.txt"), HasSubstr("\nrounds 1\nseed "));
    EXPECT_EQ(measure_test::frameTimeDots(testing_support::readWholeFile("report/index.html")), 3 * 2);
}

// Names come from file names: the outputs must hold any of them.
TEST(MeasurePictures, aPictureNameWithSeparatorsAndOfAnyLengthKeepsTheCsvAndTableWhole)
{
    const std::string name = "frame, one | of \"two\" and a name longer than any label on the sheet";
    savePNG(edgePicture(20, 12), name + ".png");
    const ToolRun run = runPictures("--configs none,pxaa --image '" + name + ".png'");
    ASSERT_EQ(run.status, 0) << run.err;
    const Figures csv = parseCsv(testing_support::readWholeFile("report/measure.csv"));
    EXPECT_EQ(figure(csv, "none/" + std::string("frame, one | of two and a name longer than any label on the sheet"),
                     "changed_pixels"),
              0.0);
    EXPECT_THAT(run.out, HasSubstr("| none | frame, one \\| of \"two\" and a name"));
    EXPECT_TRUE(fs::exists("report/intermediates/" + name + "-pxaa-predicate.png"));
}

// A vertical and a horizontal edge, both `shift` pixels right of the middle
// column and the row a third up: it matches itself moved by no other shift.
RGBAImage crossPicture(int width, int height, int shift)
{
    RGBAImage picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setGrey(picture, x, y, (x < width / 2 + shift ? 30 : 150) + (y < height / 3 ? 0 : 60));
    return picture;
}

TEST(MeasurePictures, aReferenceOutOfLineIsNamedInAWarningAndEachPictureGetsAVerdictOfItsOwn)
{
    savePNG(edgePicture(40, 30), "edge.png");
    savePNG(edgeReference(40, 30, 2), "edge_ref.png");
    savePNG(crossPicture(36, 30, 0), "cross.png");
    savePNG(crossPicture(36, 30, 2), "cross_ref.png");
    savePNG(flatPicture(36, 30), "grey.png");
    savePNG(crossPicture(36, 30, 0), "grey_ref.png");
    const ToolRun run = runPictures("--configs none,fxaa --image edge.png --reference edge_ref.png --image cross.png "
                                    "--reference cross_ref.png --image grey.png --reference grey_ref.png");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string shifted = "Warning: the reference of cross does not line up with it: the two match best with "
                                "the reference's content 2 pixels right of the picture's";
    const std::string unlike = "Warning: the reference of grey does not line up with it: where the reference is "
                               "flat, the picture as given (None) differs from it by ";
    EXPECT_THAT(run.out, HasSubstr(shifted));
    EXPECT_THAT(run.out, HasSubstr(unlike));
    EXPECT_THAT(run.out, testing::Not(HasSubstr("reference of edge does not")));
    for (const char* picture : {"edge", "cross", "grey"})
        EXPECT_THAT(run.out, HasSubstr(std::string("On ") + picture + " alone: best for its cost"));
    const std::string page = testing_support::readWholeFile("report/index.html");
    EXPECT_THAT(page, HasSubstr("<p class=\"warning\">" + shifted));
    EXPECT_THAT(page, HasSubstr("<summary>The chart for each picture</summary>"));
    // Every point of a picture run is one sample: no word about symbols.
    EXPECT_THAT(page, testing::Not(HasSubstr("Symbol: sampling")));
}

// The longest name of an intermediate image, <name>-tpxaa-sources-bottom.png,
// is checked before anything is measured; a name that just fits is measured.
TEST(MeasurePictures, aNameTooLongForItsImagesIsRefusedBeforeMeasuringAndOneThatFitsIsMeasured)
{
    const std::string longest = std::string(251, 'n'), fitting = std::string(255 - 25, 'f');
    // Saved under a short name first: a file is written beside its name before it takes it.
    savePNG(edgePicture(8, 8), "short.png");
    fs::copy_file("short.png", longest + ".png");
    fs::rename("short.png", fitting + ".png");
    savePNG(edgePicture(8, 8), "a.png");
    const ToolRun refused = runPictures("--image a.png --image " + longest + ".png");
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err, HasSubstr("jaglens-measure: picture \"" + longest +
                                       ".png\" would give its intermediate images names of up to 275 bytes "
                                       "(<name>-fxaa-<image>.png); the file system takes at most 255: rename it"));
    EXPECT_THAT(refused.err, Not(HasSubstr("[1/2]"))) << "measured before the name was checked";
    EXPECT_FALSE(fs::exists("report"));

    const ToolRun measured = runPictures("--configs tpxaa --image " + fitting + ".png");
    ASSERT_EQ(measured.status, 0) << measured.err;
    EXPECT_TRUE(fs::exists("report/intermediates/" + fitting + "-tpxaa-sources-bottom.png"));
}

struct BadPicture {
    const char* name;
    const char* arguments;
    const char* reason;
};

void PrintTo(const BadPicture& bad, std::ostream* out) { *out << bad.arguments; }

class MeasureBadPictures : public testing::TestWithParam<BadPicture> {};

// The CRC of a PNG chunk (type and data), as the format defines it.
uint32_t chunkCrc(const std::string& bytes)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string bigEndian(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A PNG that declares width x height RGB pixels and holds none: what a
// picture bomb shows before a byte of it is decoded.
std::string declaredPng(uint32_t width, uint32_t height)
{
    const std::string header = "IHDR" + bigEndian(width) + bigEndian(height) + std::string("\x08\x02\0\0\0", 5);
    return "\x89PNG\r\n\x1a\n" + bigEndian(13) + header + bigEndian(chunkCrc(header));
}

// Every file a case may name, good and bad, in the case's own directory.
void writePictureFixtures(const fs::path& directory, int largestTexture)
{
    auto in = [&](const char* name) { return (directory / name).string(); };
    savePNG(edgePicture(8, 8), in("a.png"));
    savePNG(edgePicture(9, 8), in("wider.png"));
    savePNG(edgePicture(largestTexture + 1, 1), in("wide.png"));
    savePNG(edgePicture(8, 8), in("all.png"));
    fs::create_directory(in("sub"));
    saveTGA(edgePicture(8, 8), in("sub/a.tga"));
    fs::create_directory(in("folder.png"));
    ASSERT_EQ(std::system(("mkfifo '" + in("pipe.png") + "'").c_str()), 0);
    testing_support::writeWholeFile(in("notes.png"), "not a picture\n");
    testing_support::writeWholeFile(in("empty.png"), "");
    const std::string whole = testing_support::readWholeFile(in("a.png"));
    testing_support::writeWholeFile(in("cut.png"), whole.substr(0, whole.size() / 2));
    testing_support::writeWholeFile(in("bomb.png"), declaredPng(8192, 8192));
    for (int link = 1; link <= 8; ++link)
        fs::create_symlink("bomb.png", in(("bomb-" + std::to_string(link) + ".png").c_str()));
    testing_support::writeWholeFile(in("large.png"), declaredPng(4000, 4000));
}

TEST_P(MeasureBadPictures, exitWithTwoAndTheReasonHavingWrittenNothing)
{
    GLint largestTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
    const fs::path directory = fs::absolute(std::string("refused-") + GetParam().name);
    fs::create_directory(directory);
    writePictureFixtures(directory, largestTexture);
    const std::map<std::string, std::string> before = treeOf(directory.string());

    // From the case's directory, so that a default output would land there.
    const ToolRun run = runMeasure(GetParam().arguments, "cd '" + directory.string() + "' &&");
    EXPECT_EQ(run.status, 2);
    std::string reason = GetParam().reason;
    const size_t width = reason.find("%d");
    if (width != std::string::npos)
        reason.replace(width, 2, std::to_string(largestTexture + 1));
    EXPECT_THAT(run.err, HasSubstr("jaglens-measure: " + reason));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(treeOf(directory.string()), before) << "a refused picture run wrote something";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureBadPictures,
    testing::Values(
        BadPicture{"missing", "--image absent.png", "cannot read picture \"absent.png\": No such file or directory"},
        BadPicture{"directory", "--image folder.png", "cannot read picture \"folder.png\": it is a directory"},
        BadPicture{"fifo", "--image pipe.png", "cannot read picture \"pipe.png\": it is not a regular file"},
        BadPicture{"referenceFifo", "--image a.png --reference pipe.png",
                   "cannot read reference \"pipe.png\": it is not a regular file"},
        BadPicture{"notAPicture", "--image notes.png", "cannot read picture \"notes.png\" as a PNG or TGA picture: "},
        BadPicture{"emptyFile", "--image empty.png", "cannot read picture \"empty.png\" as a PNG or TGA picture: "},
        BadPicture{"truncated", "--image cut.png", "cannot read picture \"cut.png\" as a PNG or TGA picture: "},
        BadPicture{"declaresMorePixelsThanItHolds", "--image a.png --image large.png",
                   "cannot read picture \"large.png\" as a PNG or TGA picture: "},
        BadPicture{"bomb", "--image a.png --image bomb.png",
                   "picture \"bomb.png\" declares 8192x8192 pixels: measuring it would take about 3.6 GB of memory "
                   "(52 bytes a pixel), more than the 2.0 GB a run may take"},
        BadPicture{"linksToABomb",
                   "--image bomb-1.png --image bomb-2.png --image bomb-3.png --image bomb-4.png --image bomb-5.png "
                   "--image bomb-6.png --image bomb-7.png --image bomb-8.png",
                   "picture \"bomb-1.png\" declares 8192x8192 pixels"},
        BadPicture{"tooLongToMeasure", "--image large.png --timing-frames 10000",
                   "measuring these pictures would take about 427.2 min at a software rasterizer's speed, more than the "
                   "60.0 min a run may take"},
        BadPicture{"referenceOfAnotherSize", "--image a.png --reference wider.png",
                   "reference \"wider.png\" is 9x8, but its picture \"a.png\" is 8x8"},
        BadPicture{"largerThanTheLargestTexture", "--image a.png --image wide.png",
                   "picture \"wide.png\" is %dx1; the driver's largest texture is "},
        BadPicture{"referenceWithoutPicture", "--reference a.png --image a.png",
                   "--reference a.png belongs to no picture: give it after its --image"},
        BadPicture{"twoReferences", "--image a.png --reference a.png --reference wider.png",
                   "--image a.png has two references, a.png and wider.png"},
        BadPicture{"twoPicturesOfOneName", "--image a.png --image sub/a.tga",
                   "pictures \"a.png\" and \"sub/a.tga\" would both be named \"a\""},
        BadPicture{"pictureNamedAll", "--image all.png", "picture \"all.png\" would be named \"all\""},
        BadPicture{"outputOverAPicture", "--image a.png --csv a.png",
                   "\"a.png\" is read as a picture, but the CSV would be written over it"},
        BadPicture{"scenes", "--image a.png --scenes shader", "--scenes does not apply to pictures (--image)"},
        BadPicture{"time", "--time 3 --image a.png", "--time does not apply to pictures (--image)"},
        BadPicture{"frames", "--image a.png --frames 4", "--frames does not apply to pictures (--image)"},
        BadPicture{"preset", "--image a.png --configs none,p8-best",
                   "--configs with --image takes only the post-process modes none, fxaa, smaa, pxaa and tpxaa, "
                   "not \"p8-best\""},
        BadPicture{"emptyPath", "--image ''", "bad value \"\" for --image: an empty path names no file"},
        BadPicture{"noValue", "--image", "--image needs a value"}),
    [](const testing::TestParamInfo<BadPicture>& info) { return std::string(info.param.name); });

}  // namespace

// Every fixed text the viewer draws ends inside the window, at the widest
// values it can take, measured with the quads of the baked atlas. The texts
// come from the program itself: its label table, its status line, and what
// the help, the setting steps, the presets and the screenshot post.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/stuff.h"
#include "compare/ViewerTestFixture.h"
#include "text/TextRenderer.h"

using viewer_testing::messagesSince;
using viewer_testing::overlay;
using viewer_testing::ViewerTest;

namespace {

const float windowRight = 1600.0f; // text units
const float margin = 20.0f;        // ten window pixels left free at the right

struct PlacedText {
    std::string text;
    float x;
};

// Calls visit with every combination of the settings the keys reach, and every sample count up to 99.
template <class Visit>
void forEverySetting(Visit visit)
{
    ComparisonSettings s;
    for (float scaleX : {0.5f, 1.0f, 1.5f, 2.0f})
        for (float scaleY : {0.5f, 1.0f, 1.5f, 2.0f})
            for (int samples = 1; samples <= 99; ++samples)
                for (float shading : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
                    for (int mode = 0; mode < PPAA_MODE_COUNT; ++mode)
                        for (bool alphaToCoverage : {false, true}) {
                            s.scaleX = scaleX;
                            s.scaleY = scaleY;
                            s.sampleCount = samples;
                            s.sampleShading = shading;
                            s.mode = PPAAMode(mode);
                            s.alphaToCoverage = alphaToCoverage;
                            visit(s);
                        }
}

class TextFitsWindow : public ViewerTest {
protected:
    // Every text's right edge lies inside the margin; prints the widest in window pixels.
    void expectInsideTheWindow(const char* what, const std::vector<PlacedText>& texts)
    {
        ASSERT_FALSE(texts.empty());
        const PlacedText* widest = nullptr;
        float widestRight = 0.0f;
        int outside = 0;
        for (const PlacedText& placed : texts) {
            const float right = textRightEdge(placed.text.c_str(), placed.x);
            outside += right > windowRight - margin;
            if (right > widestRight) {
                widestRight = right;
                widest = &placed;
            }
        }
        EXPECT_EQ(outside, 0) << outside << " of " << texts.size() << " reach into the last " << margin / 2
                              << " pixels; the widest, \"" << widest->text << "\", ends at " << widestRight / 2
                              << " of the window's 800 pixels";
        std::printf("%s: the widest of %zu ends at %.1f px: \"%s\"\n", what, texts.size(), widestRight / 2,
                    widest->text.c_str());
    }

    // Runs the steps and returns every line they posted, placed where the overlay draws them.
    template <class Steps>
    static std::vector<PlacedText> postedBy(Steps steps)
    {
        const size_t before = overlay().messages.size();
        steps();
        std::vector<PlacedText> posted;
        for (const std::string& text : messagesSince(before))
            posted.push_back(PlacedText{text, MessageOverlay::textX});
        return posted;
    }
};

TEST_F(TextFitsWindow, statusLineAtEverySettingUpToTwoDigitSampleCounts)
{
    std::vector<PlacedText> lines;
    forEverySetting([&](const ComparisonSettings& s) {
        m.applySettings(s);
        lines.push_back(PlacedText{m.statusLine(), GLManager::statusLineX});
    });
    expectInsideTheWindow("status line", lines);
}

TEST_F(TextFitsWindow, sceneLabels)
{
    std::vector<PlacedText> labels;
    for (const GLManager::SceneLabel& label : GLManager::sceneLabels)
        labels.push_back(PlacedText{label.text, label.x});
    expectInsideTheWindow("scene labels", labels);
}

TEST_F(TextFitsWindow, helpLines)
{
    std::vector<PlacedText> help = postedBy(showHelp);
    EXPECT_EQ(help.size(), 6u);
    help.push_back(PlacedText{viewHelpPointer, MessageOverlay::textX});
    expectInsideTheWindow("help", help);
}

TEST_F(TextFitsWindow, settingStepConfirmationsThroughTheirWholeRange)
{
    // Each step is taken past its bound in both directions, so every value it can report is posted.
    std::vector<PlacedText> confirmations = postedBy([] {
        for (int i = 0; i < 5; ++i)
            incrementSampleShading();
        for (int i = 0; i < 5; ++i)
            decrementSampleShading();
        for (void (*step)() : {increaseScaleX, decreaseScaleX, increaseScaleY, decreaseScaleY})
            for (int i = 0; i < 4; ++i)
                step();
        for (int i = 0; i < 2; ++i) {
            toggleAlphaToCoverage();
            toggleAnimation();
        }
        for (int i = 0; i < PPAA_MODE_COUNT; ++i) {
            nextPPAAMode();
            previousPPAAMode();
        }
    });
    // The sample-count steps only reach what this driver offers: their formats take every count up to 99.
    for (int samples = 1; samples <= 99; ++samples)
        for (const char* format : {sampleCountDecrementedFormat, sampleCountIncrementedFormat})
            confirmations.push_back(PlacedText{formatString(format, samples), MessageOverlay::textX});
    expectInsideTheWindow("setting steps", confirmations);
}

TEST_F(TextFitsWindow, presetConfirmations)
{
    const std::vector<PlacedText> presets = postedBy([] {
        for (int preset = 1; preset <= 8; ++preset)
            applyPreset(preset);
    });
    EXPECT_EQ(presets.size(), 8u);
    expectInsideTheWindow("presets", presets);
}

TEST_F(TextFitsWindow, screenshotMessagesSavedAndFailed)
{
    renderStillFrame();
    const std::vector<PlacedText> saved = postedBy(takeScreenshot);

    // A file size limit makes the write come up short, even for root.
    struct rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    struct rlimit tiny = previous;
    tiny.rlim_cur = 1000;
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const std::vector<PlacedText> notWritten = postedBy(takeScreenshot);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    // No file can be created in a directory that is gone, even by root.
    const std::string gone = testing_support::workingDirectory() + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    const std::vector<PlacedText> notCreated = postedBy(takeScreenshot);
    ASSERT_EQ(chdir(testing_support::workingDirectory().c_str()), 0);

    std::vector<PlacedText> messages;
    for (const std::vector<PlacedText>* posted : {&saved, &notWritten, &notCreated}) {
        EXPECT_FALSE(posted->empty());
        messages.insert(messages.end(), posted->begin(), posted->end());
    }
    expectInsideTheWindow("screenshot", messages);
}

}  // namespace

namespace {

// Each half of the split names its configuration in its own half.
TEST_F(TextFitsWindow, configurationNamesFitHalfTheWindowAtEverySetting)
{
    std::vector<PlacedText> names;
    forEverySetting([&](const ComparisonSettings& s) {
        // Placed in the right half, shifted by half the window: the left half's measure.
        names.push_back(PlacedText{s.shortName(), ViewComposer::nameMargin + 800.0f});
    });
    for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
        m.aaManager->mode = mode;
        for (const AAIntermediateImage& image : m.aaManager->intermediateImages())
            names.push_back(PlacedText{image.name, ViewComposer::nameMargin + 800.0f});
    }
    expectInsideTheWindow("names in half the window", names);
}

TEST_F(TextFitsWindow, costLineWithFourDigitFigures)
{
    const FrameCostMeter::Figures widest{8888.8, 8888.8, 8888.8, 8888.8, 8888.8, 8888.8};
    std::vector<PlacedText> lines;
    for (bool queries : {false, true})
        for (bool split : {false, true})
            lines.push_back(
                PlacedText{FrameCostMeter::lineFor(queries, split, widest), ViewComposer::singleNameX});
    expectInsideTheWindow("cost line", lines);
}

TEST_F(TextFitsWindow, viewKeyMessages)
{
    std::vector<PlacedText> messages = postedBy([this] {
        showViewHelp();
        for (int i = 0; i < 2; ++i) {
            toggleSplitScreen();
            toggleCostLine();
            toggleOverlay();
        }
        for (int i = 0; i < 4; ++i)
            nextMagnification();
        moveMagnifierFocus(-1000, -1000);
        moveMagnifierFocus(1000, 1000);
        for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
            m.aaManager->mode = mode;
            for (size_t i = 0; i <= m.aaManager->intermediateImages().size(); ++i)
                nextIntermediateView();
        }
        toggleBlink();
        toggleBlink();
        moveDivider(-1000);
        moveDivider(1000);
        stepAnimationForward();
        m.animate = false;
        m.animationTime = 99999.0f;
        stepAnimationForward();
        stepAnimationBack();
        m.sampleCount = 16;
        m.scaleX = 1.5f;
        m.sampleShading = 0.75f;
        m.alphaToCoverage = true;
        m.aaManager->mode = PPAA_TPXAA;
        storeComparison();
    });
    expectInsideTheWindow("view keys", messages);
}

// The strip's own texts: each half's cost on its side of the divider, the
// zoom right of a single name, each shown channel's legend entry.
TEST_F(TextFitsWindow, stripTextsOnTheirSide)
{
    const FrameCostMeter::Figures widest{8888.8, 8888.8, 8888.8, 8888.8, 8888.8, 8888.8};
    std::string left, right;
    ViewComposer::costHalves(widest, left, right);
    expectInsideTheWindow("left cost half", {PlacedText{left, ViewComposer::nameMargin + 800.0f}});
    expectInsideTheWindow("right cost half", {PlacedText{right, ViewComposer::nameMargin + 800.0f}});
    m.composer->views.magnification = 8;
    m.composer->views.focusX = 799;
    m.composer->views.focusY = 599;
    // The zoom ends at the right edge: a name may take the window up to where it starts.
    expectInsideTheWindow("zoom", {PlacedText{m.composer->zoomText(), 800.0f}});
    std::vector<PlacedText> entries;
    for (PPAAMode mode = 0; mode < PPAA_MODE_COUNT; ++mode) {
        m.aaManager->mode = mode;
        for (const AAIntermediateImage& image : m.aaManager->intermediateImages())
            for (int channel : image.decoding->shownChannels())
                entries.push_back(PlacedText{std::string(channelColourName(*image.decoding, channel)) + ": " +
                                                 image.decoding->channels[channel].meaning,
                                             ViewComposer::singleNameX});
    }
    expectInsideTheWindow("legend entries", entries);
}

}  // namespace

/*
 * Derives sample counts, buffer sizes and display texts from one configuration's values; both
 * texts take their SSAA count from shadedSamples, so they agree.
 */
#include "compare/ComparisonSettings.h"

#include "app/stuff.h"

int ComparisonSettings::shadedSamples() const
{
    // 4 samples at 0.3 shading give 1.2, so 1; one sample at 0.5 gives 0.
    return int(float(sampleCount) * sampleShading);
}

int ComparisonSettings::bufferWidth(int windowWidth) const
{
    return int(float(windowWidth) * scaleX);
}

int ComparisonSettings::bufferHeight(int windowHeight) const
{
    return int(float(windowHeight) * scaleY);
}

std::string ComparisonSettings::statusLine() const
{
    // The mode indexes ppaaModeNames directly, so it must be a valid index; scales are rounded to
    // one decimal.
    return formatString("%2.1fx%2.1f OGSSAA %dxMSAA (of which %d are SSAA samples), PPAA: %s, Alpha-to-coverage: %s%s",
                        scaleX, scaleY, sampleCount, shadedSamples(), ppaaModeNames[mode],
                        alphaToCoverage ? "on" : "off", taa ? ", TAA: on" : "");
}

std::string ComparisonSettings::shortName() const
{
    return formatString("%.1fx%.1f OGSSAA, %dxMSAA (%d SSAA), %s%s%s", scaleX, scaleY, sampleCount, shadedSamples(),
                        ppaaModeNames[mode], taa ? "+TAA" : "", alphaToCoverage ? ", A2C" : "");
}

bool ComparisonSettings::operator==(const ComparisonSettings& other) const
{
    // Scales and shading compare exactly, so configurations with the same text can still differ.
    return scaleX == other.scaleX && scaleY == other.scaleY && sampleCount == other.sampleCount &&
           sampleShading == other.sampleShading && alphaToCoverage == other.alphaToCoverage && mode == other.mode &&
           taa == other.taa;
}

#include "ContactSheet.h"

#include <algorithm>

#include "app/Timer.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/FullscreenQuad.h"
#include "text/TextRenderer.h"

static const int headerHeight = 28;  // row of scene names
static const int gap = 2;
static const int linePitch = 28;    // one name per line of the name picture
static const uint8_t background = 40;

// Renders each name on its own line of an 800 x 600 picture (the text space
// is two units per pixel only at the window size), white on the background.
static Picture renderNames(const std::vector<std::string>& names)
{
    const int width = 800, height = 600;
    RUNTIME_ASSERT(int(names.size()) * linePitch <= height, names.size() << " names do not fit the name picture");
    GLRenderTexture target(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    // Text wants the same 2D state as a post-process pass, drawn into the target.
    setPostProcessState(width, height);
    target.makeCurrent();
    glClearColor(background / 255.0f, background / 255.0f, background / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (size_t i = 0; i < names.size(); ++i)
        drawText(names[i].c_str(), 12.0f, float(2 * linePitch * int(i) + 40));
    target.release();
    RUNTIME_GL_ASSERT("Drawing the contact-sheet names failed");
    return readPicture(target.framebuffer, width, height);
}

// Width of the row-name column: the longest of the first `rows` names plus a margin.
static int nameColumnWidth(const Picture& names, size_t rows)
{
    int right = 0;
    for (int y = 0; y < int(rows) * linePitch; ++y)
        for (int x = right; x < names.width; ++x)
            if (names.at(x, y)[0] != background)
                right = x + 1;
    return right + 12;
}

// Top-left corner of the crop around the scene's crop centre, kept inside its
// cell (every cell is larger than the largest crop --crop allows).
static void cropCorner(const SceneCell& cell, int size, int& x, int& y)
{
    x = std::clamp(cell.cropX - size / 2, cell.x, cell.x + cell.width - size);
    y = std::clamp(cell.cropY - size / 2, cell.y, cell.y + cell.height - size);
}

void writeContactSheet(const std::string& path, const ReferenceSequence& reference,
                       const std::vector<ConfigurationResult>& results, const Options& options)
{
    std::vector<const Picture*> rows = {&reference.frames[0]};
    std::vector<std::string> names = {"reference"};
    for (const ConfigurationResult& result : results) {
        rows.push_back(&result.measuredFrame);
        names.push_back(result.name);
    }
    for (int scene : options.scenes)
        names.push_back(sceneCells[scene].name);
    const Picture namePicture = renderNames(names);

    const int nameWidth = nameColumnWidth(namePicture, rows.size());
    const int crop = options.cropSize;
    const int tile = crop * options.zoom;
    const int columns = int(options.scenes.size());
    Picture sheet(nameWidth + columns * (tile + gap), headerHeight + int(rows.size()) * (tile + gap));
    for (size_t i = 0; i < sheet.rgba.size(); ++i)
        sheet.rgba[i] = i % 4 == 3 ? 255 : background;

    auto nameLine = [&](size_t line, int width) {
        return cutOut(namePicture, 0, int(line) * linePitch, std::min(width, namePicture.width), linePitch, 1);
    };
    for (int column = 0; column < columns; ++column)
        paste(sheet, nameLine(rows.size() + size_t(column), tile), nameWidth + column * (tile + gap), 0);
    for (size_t row = 0; row < rows.size(); ++row) {
        const int top = headerHeight + int(row) * (tile + gap);
        paste(sheet, nameLine(row, nameWidth), 0, top + std::max(0, (tile - linePitch) / 2));
        for (int column = 0; column < columns; ++column) {
            const SceneCell& cell = sceneCells[options.scenes[size_t(column)]];
            int x = 0, y = 0;
            cropCorner(cell, crop, x, y);
            paste(sheet, cutOut(*rows[row], x, y, crop, crop, options.zoom), nameWidth + column * (tile + gap), top);
        }
    }
    writePng(path, sheet);
}

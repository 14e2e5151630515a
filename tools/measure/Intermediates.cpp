#include "Intermediates.h"

#include <utility>

#include "Picture.h"

std::vector<std::string> writeIntermediates(GLManager& manager, const std::string& configuration,
                                            const std::string& directory)
{
    AAManager& aa = *manager.aaManager;
    std::vector<std::pair<const char*, GLRenderTexture*>> images;
    switch (aa.mode) {
    case PPAA_SMAA:
        images = {{"smaa-edges", aa.smaaEdgesTarget}, {"smaa-weights", aa.smaaBlendTarget}};
        break;
    case PPAA_PXAA: images = {{"pxaa-predicate", aa.predicateImage}}; break;
    case PPAA_TPXAA:
        // apply() has flipped historyIndex: the entry just written is the other one.
        images = {{"tpxaa-predicate", aa.predicateImage}, {"tpxaa-history", aa.predicateHistory[1 - aa.historyIndex]}};
        break;
    default: break;
    }

    std::vector<std::string> written;
    for (const auto& [name, target] : images) {
        const Picture picture = readPicture(target->framebuffer, target->width, target->height);
        const std::string base = directory + "/" + configuration + "-" + name;
        writePng(base + ".png", picture);
        written.push_back(base + ".png");
        if (!alphaIsConstant(picture)) {
            writePng(base + "-alpha.png", alphaAsGrey(picture));
            written.push_back(base + "-alpha.png");
        }
    }
    return written;
}

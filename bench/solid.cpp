// What "Prefer solid emoji" does to mosaics from every emoji: for each weight
// of a picture's spread (0, the mosaic without the choice, first), the mean
// over the photographs of the chosen pictures' mean spread (their own detail,
// as Swatch::spread has it) and of D, the distance the search lowers (its
// own, over its samples: the mean Delta E 1976 between the photo, its
// lightness mapped, and the mosaic as the eye sees them), each against the
// weight 0's. 12 columns, no diffusion, on white.
//
//   bench_solid [--weights W,W,...] PHOTO...
//
// The weight kPreferSolid is marked with a *.
#include "picture/emoji_swatches.h"
#include "picture/mosaic_maker.h"
#include "picture/picture_reading.h"
#include "picture/pictures.h"
#include "picture/swatches.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <map>
#include <vector>

using namespace tavolin;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    std::vector<double> weights{0, 0.1, 0.2, 0.3, 0.5};
    if (args.size() >= 2 && args.front() == QLatin1String("--weights")) {
        weights = {0};
        for (const QString& w : args[1].split(QLatin1Char(',')))
            weights.push_back(w.toDouble());
        args = args.mid(2);
    }
    const Palette palette = std::get<Palette>(loadPalette());
    std::vector<Swatch> swatches = paletteSwatches(palette, Qt::white);
    std::vector<Swatch> emoji = emojiSwatches(palette, kEmojiEntryBase, Qt::white);
    swatches.insert(swatches.end(), emoji.begin(), emoji.end());
    std::map<int, double> spreadOfEntry;
    for (const Swatch& s : swatches)
        spreadOfEntry[s.entry] = s.spread;

    std::vector<double> detail(weights.size(), 0), distance(weights.size(), 0);
    int photos = 0;
    std::printf("%-40s", "photograph: detail, D at weight");
    for (double w : weights)
        std::printf(" %12.2f%s", w, w == kPreferSolid ? "*" : " ");
    std::printf("\n");
    for (const QString& path : args) {
        Result<MosaicPicture> picture = readMosaicImage(path);
        if (failed(picture)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        QImage& image = std::get<MosaicPicture>(picture).image;
        std::printf("%-40s", qPrintable(path.section(QLatin1Char('/'), -1).left(40)));
        for (size_t k = 0; k < weights.size(); ++k) {
            MosaicOptions options;
            options.solid = weights[k];
            const Mosaic m = makeMosaic(pixelView(image), 12, 10, swatches, options, 0xFFFFFF);
            double spread = 0;
            for (int e : m.entries)
                spread += spreadOfEntry[e];
            spread /= double(m.entries.size());
            detail[k] += spread, distance[k] += m.distance;
            std::printf(" %6.1f %6.2f", spread, m.distance);
        }
        std::printf("\n");
        ++photos;
    }
    if (photos == 0)
        return 0;
    std::printf("%-40s", "mean detail, mean D");
    for (size_t k = 0; k < weights.size(); ++k)
        std::printf(" %6.1f %6.2f", detail[k] / photos, distance[k] / photos);
    std::printf("\n%-40s", "against weight 0: detail, D");
    for (size_t k = 0; k < weights.size(); ++k)
        std::printf(" %5.0f%% %+5.1f%%", 100 * detail[k] / detail[0], 100 * (distance[k] / distance[0] - 1));
    std::printf("\n");
    return 0;
}

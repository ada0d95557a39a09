// How much a mosaic looks like its photograph, seen from a few steps back.
//
// For each photograph and each grid size, with and without error diffusion:
// the photo's middle is cut to the grid's shape and scaled to the size of a
// picture saved at 1x (22 pixels a cell); the mosaic, made as the window makes
// it, is drawn as "Save picture..." draws it. Both are blurred with a Gaussian
// of sigma 6 pixels (in linear light) and turned into CIELAB; the likeness is
// (2 r(L) + r(a) + r(b)) / 4, r being the Pearson correlation of a channel
// over all pixels of the two. 1 is a perfect likeness up to tone and colour
// scale, 0 none.
//
//   bench_likeness [--show NAME --out DIR] PHOTO...
//
// prints one line per photograph and the means; with --show, the photograph
// whose file name contains NAME is written to DIR beside its mosaic
// (12 columns, no diffusion) as mosaic-photo.jpg and mosaic.png.
#include "bench_support.h"
#include "picture/composition.h"
#include "picture/pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace tavolin;

namespace {

double linear(int v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// An image as three planes of linear light.
struct Planes {
    int width = 0, height = 0;
    std::array<std::vector<double>, 3> c;
};

Planes planesOf(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    Planes p;
    p.width = image.width(), p.height = image.height();
    for (auto& v : p.c)
        v.resize(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < p.width; ++x) {
            const size_t i = size_t(y) * size_t(p.width) + size_t(x);
            p.c[0][i] = linear(qRed(row[x]));
            p.c[1][i] = linear(qGreen(row[x]));
            p.c[2][i] = linear(qBlue(row[x]));
        }
    }
    return p;
}

// Separable Gaussian blur, edges repeated.
void blur(Planes& p, double sigma)
{
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double total = 0;
    for (int k = -radius; k <= radius; ++k)
        total += kernel[size_t(k + radius)] = std::exp(-0.5 * k * k / (sigma * sigma));
    for (double& k : kernel)
        k /= total;
    std::vector<double> tmp;
    for (auto& plane : p.c) {
        tmp.assign(plane.size(), 0);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                double s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += kernel[size_t(k + radius)] *
                         plane[size_t(y) * size_t(p.width) + size_t(std::clamp(x + k, 0, p.width - 1))];
                tmp[size_t(y) * size_t(p.width) + size_t(x)] = s;
            }
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                double s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += kernel[size_t(k + radius)] *
                         tmp[size_t(std::clamp(y + k, 0, p.height - 1)) * size_t(p.width) + size_t(x)];
                plane[size_t(y) * size_t(p.width) + size_t(x)] = s;
            }
    }
}

// Linear sRGB planes to CIELAB (D65), in place.
void toLab(Planes& p)
{
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    for (size_t i = 0; i < p.c[0].size(); ++i) {
        const double r = p.c[0][i], g = p.c[1][i], b = p.c[2][i];
        const double X = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
        const double Y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
        const double Z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
        const double fx = f(X), fy = f(Y), fz = f(Z);
        p.c[0][i] = 116 * fy - 16;
        p.c[1][i] = 500 * (fx - fy);
        p.c[2][i] = 200 * (fy - fz);
    }
}

double pearson(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = double(x.size());
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i)
        mx += x[i], my += y[i];
    mx /= n, my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i)
        sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx), syy += (y[i] - my) * (y[i] - my);
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

double likeness(const QImage& photo, const QImage& mosaic)
{
    Planes a = planesOf(photo), b = planesOf(mosaic);
    for (Planes* p : {&a, &b}) {
        blur(*p, 6);
        toLab(*p);
    }
    return (2 * pearson(a.c[0], b.c[0]) + pearson(a.c[1], b.c[1]) + pearson(a.c[2], b.c[2])) / 4;
}

// The photo's middle in the grid's shape, at the size of a 1x saved picture.
QImage reference(const QImage& photo, int columns)
{
    const int rows = kCellCount / columns;
    int w = photo.width(), h = photo.height();
    if (qint64(w) * rows > qint64(h) * columns)
        w = int(qint64(h) * columns / rows);
    else
        h = int(qint64(w) * rows / columns);
    const QImage middle = photo.copy((photo.width() - w) / 2, (photo.height() - h) / 2, w, h);
    return middle.scaled(columns * kPictureCell, rows * kPictureCell, Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString show, out;
    QStringList photos;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--show") && i + 1 < args.size())
            show = args[++i];
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else
            photos << args[i];
    }
    Palette palette = std::get<Palette>(loadPalette());
    bench::NoWarnings warnings;
    Editor editor(palette, warnings);
    MosaicMaker maker(palette);

    // [columns 12 / 15][diffusion off / on]
    double sums[2][2] = {};
    std::printf("%-44s %8s %8s %8s %8s\n", "photograph", "12", "12+diff", "15", "15+diff");
    for (const QString& path : photos) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage full = reader.read();
        if (full.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%-44s", qPrintable(QFileInfo(path).fileName()));
        for (int mode = 0; mode < 2; ++mode) {
            const int columns = mode ? 15 : 12;
            const QImage ref = reference(full, columns);
            for (int diffuse = 0; diffuse < 2; ++diffuse) {
                const Result<std::vector<int>> entries = maker.fromFile(path, columns, diffuse != 0);
                if (failed(entries)) {
                    std::fprintf(stderr, "\n%s: %s\n", qPrintable(path), failureOf(entries).description.c_str());
                    return 1;
                }
                editor.SetGridSize(mode);
                editor.pasteCodes(maker.codesOf(std::get<std::vector<int>>(entries)));
                const QImage mosaic = renderComposition(editor, 1, QColor::fromRgb(kPictureBackground));
                const double l = likeness(ref, mosaic);
                sums[mode][diffuse] += l;
                std::printf(" %8.3f", l);
                if (!show.isEmpty() && !out.isEmpty() && mode == 0 && !diffuse &&
                    QFileInfo(path).fileName().contains(show)) {
                    QDir().mkpath(out);
                    ref.save(QDir(out).filePath(QStringLiteral("mosaic-photo.jpg")), "JPEG", 85);
                    mosaic.save(QDir(out).filePath(QStringLiteral("mosaic.png")), "PNG");
                }
            }
        }
        std::printf("\n");
    }
    const double n = std::max<double>(1, photos.size());
    std::printf("%-44s %8.3f %8.3f %8.3f %8.3f\n", "mean", sums[0][0] / n, sums[0][1] / n, sums[1][0] / n,
                sums[1][1] / n);
    return 0;
}

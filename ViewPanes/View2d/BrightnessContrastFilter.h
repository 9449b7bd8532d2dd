#pragma once

#include "ViewPanesExport.h"

#include <QObject>
#include <QRgb>
#include <QVector>

#include <memory>

namespace ViewPanes {
namespace View2d {

// Turns a brightness and a contrast, each in [-1, 1], into the colour table through which an 8-bit slice picture
// is shown; the pixels themselves are never touched. Contrast 1 is a threshold at level 127.5, contrast -1 one
// flat level.
// Threads: UI thread.
class VIEWPANES_EXPORT BrightnessContrastFilter : public QObject
{
    Q_OBJECT

public:
    BrightnessContrastFilter();
    ~BrightnessContrastFilter() override;

    // Clamp to [-1, 1]; a value equal to the stored one (qFuzzyCompare) changes nothing and emits nothing.
    void setBrightness(double brightness);
    double getBrightness() const { return m_brightness; }
    void setContrast(double contrast);
    double getContrast() const { return m_contrast; }
    // Recomputes the mapping and emits changed, whether or not anything changed.
    void update();
    // Per-channel exponents applied to the mapped level; they act when a table is next produced.
    void setColorModifiers(double red, double green, double blue);

    // One output entry per input entry; an entry's lowest byte is its level (its index in a grey table).
    QVector<QRgb> applyToGrayscale(const QVector<QRgb>& table) const;

signals:
    void changed(double new_brightness, double new_contrast);

private:
    struct Mapping;

    void recompute();

    double m_brightness = 0.0;
    double m_contrast = 0.0;
    double m_redExponent = 1.0;
    double m_greenExponent = 1.0;
    double m_blueExponent = 1.0;
    std::unique_ptr<Mapping> m_mapping;
};

} // namespace View2d
} // namespace ViewPanes

#pragma once

#include "VekComponentsExport.h"

#include <utility>
#include <vector>

namespace VekComponents {
namespace Settings {

// The tunable values of the slice-set factory and of the slice sets, in the settings group "VekComponents"; every
// getter reads the store anew and takes its default from the caller. Lengths are millimetres.
//
// A stored value that would stall or break the slice computation is not used: a value that is not a finite
// number, a slice distance or X-ray step of 0 or less, or a negative X-ray depth or memory budget gives the
// caller's default, with one warning naming the key.
//
// Threads: any thread (the settings store is thread-safe).
class VEKCOMPONENTS_EXPORT SliceSet
{
public:
    using PointList = std::vector<std::pair<double, double>>;

    // Read at single precision, as it was always stored.
    static double getCrossSectionalSliceDistance(double defaultValue);
    static double getCrossSectionalBuccalDistance(double defaultValue);
    static double getCrossSectionalLingualDistance(double defaultValue);
    static double getPanoramicXrayInsideDepth(double defaultValue);
    static double getPanoramicXrayOutsideDepth(double defaultValue);
    static double getPanoramicXrayStep(double defaultValue);
    // "SliceSetMemoryBudget": the megabytes (2^20 bytes) that the computed images of all slice sets may take
    // together; 0 keeps none, so every slice is computed when it is asked for.
    static double getSliceSetMemoryBudget(double defaultValue);
    // The pairs "(x;y)" of the stored text, or getDefaultAbsorptionTransform() when the text holds none, any
    // pair does not read as numbers, or it is longer than longestAbsorptionText (both with a warning).
    static PointList getPanoramicXrayAbsorptionTransform();
    static constexpr int longestAbsorptionText = 512;

    // (0, 0.1), (0.01, 0.6), (0.35, 1), (0.5, 1.7), (0.9, 2.3), (1, 2.5): normalised intensity to weight.
    static PointList getDefaultAbsorptionTransform();
};

} // namespace Settings
} // namespace VekComponents

#pragma once
// The median of a benchmark's rounds (0 when there are none).
#include <algorithm>
#include <vector>

inline double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

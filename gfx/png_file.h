#pragma once
// PNG files of surfaces, for snapshots and reference pictures in tests.
#include <string>

namespace harlo {

struct Surface;

// Writes the surface (width x height, RGB) to `path`; false on failure.
bool writePng(const Surface* surface, const std::string& path);
// Reads an RGB or RGBA PNG into a new surface (alpha dropped); nullptr on failure.
Surface* readPng(const std::string& path);

}  // namespace harlo

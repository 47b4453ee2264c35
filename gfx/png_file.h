#pragma once
// PNG files of surfaces, for snapshots and reference pictures in tests.
//
// A PNG is written as the saves are (platform/core/files.h): a new file,
// renamed over the name, so that a link planted at the name is replaced, never
// written through, and a failed write leaves the old picture.
#include <cstdint>
#include <string>
#include <vector>

namespace harlo {

struct Surface;

// The PNG file of the surface (width x height, RGB); false on failure.
bool encodePng(const Surface* surface, std::vector<uint8_t>& bytes);
// Writes the surface to `path` by replacing the file; false on failure.
bool writePng(const Surface* surface, const std::string& path);
// Reads an RGB or RGBA PNG into a new surface (alpha dropped); nullptr on failure.
Surface* readPng(const std::string& path);

}  // namespace harlo

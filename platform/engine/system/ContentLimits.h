#pragma once
// The caps every content file is held to as it loads (ContentFile.h reads them, templates and
// scenes build within them). The README's paragraph on the files the game reads states the same
// figures.
#include <cstddef>

namespace engine::content {

// A content file is a regular file of at most this many bytes.
inline constexpr std::size_t kMaxFileBytes = 32u << 20;
// JSON nests at most this many levels.
inline constexpr int kMaxJsonDepth = 64;
// Any list holds at most this many entries, and any object this many members.
inline constexpr std::size_t kMaxEntries = 4096;
// A file holds at most this many values (every number, text, list and object counted): 32 MiB of
// tiny values would take near a GB to hold as a document before any rule could look at it. The
// largest shipped file holds about 9,000.
inline constexpr std::size_t kMaxValues = 1u << 20;
// Objects nest at most this many levels in a template or scene (a root is level 1), counted
// through the templates it places.
inline constexpr int kMaxObjectDepth = 128;
// Templates name each other at most this many files deep.
inline constexpr std::size_t kMaxTemplateNesting = 32;
// What one template or scene builds, the templates it places counted at every placement: a file
// within the caps above could still make millions of objects (a list of 4,096 objects, each with
// 4,096 children), or place a large template thousands of times. These keep its load near a
// second and a few hundred MB (bench_scene_load); the shipped content builds under 500 objects,
// 1,200 components and 350 KiB.
inline constexpr std::size_t kMaxObjects = 65536;
inline constexpr std::size_t kMaxComponents = 131072;
inline constexpr std::size_t kMaxExpandedBytes = 32u << 20;
// A scene's navigation mesh is built over at most this many cells (2,048 x 2,048: 340 m square at
// the default cell of a third of the agent's radius); the shipped arenas take about 130,000.
inline constexpr std::size_t kMaxNavigationCells = 1u << 22;

}  // namespace engine::content

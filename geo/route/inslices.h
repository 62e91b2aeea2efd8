#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace geo {

// Runs work(first, last) over [0, count) in a few equal slices on the machine's cores; the
// slices must touch nothing in common.
template <typename Work>
void inSlices(std::size_t count, std::size_t minimumPerSlice, Work work) {
  const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  const std::size_t slices = std::clamp<std::size_t>(count / minimumPerSlice, 1, cores);
  const std::size_t size = (count + slices - 1) / slices;
  std::vector<std::thread> helpers;
  for (std::size_t s = 1; s < slices; ++s) {
    helpers.emplace_back([&, s] { work(s * size, std::min(count, (s + 1) * size)); });
  }
  work(0, std::min(count, size));
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace geo

#include "timers/line_id_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace hotshell {
namespace {

// Fake line addresses: the index only stores and compares them.
TimeLine* Fake(uint64_t n) { return reinterpret_cast<TimeLine*>(static_cast<uintptr_t>(n * 16 + 16)); }

// Inserts and erases drawn from a small id range (so that runs of neighbouring slots form, grow,
// and are cut by erasures, and ids come back), plus id 0 and large ids, checked against a plain
// map after every step: a wrong shift on erase shows as an id that can no longer be found.
TEST(LineIdIndexTest, AgreesWithAPlainMapThroughInsertsErasesAndGrowth) {
  struct Case {
    const char* name;
    uint64_t range;      // ids drawn from [0, range)
    uint64_t stride;     // times this (consecutive ids when 1)
  };
  const Case cases[] = {{"consecutive", 3000, 1}, {"sparse", 3000, 0x10001}, {"huge", 500, 0x9E3779B97F4A7C15ull}};
  for (const Case& c : cases) {
    LineIdIndex index;
    std::unordered_map<uint64_t, TimeLine*> model;
    std::mt19937_64 random(42);
    for (int step = 0; step < 40000; ++step) {
      uint64_t id = (random() % c.range) * c.stride;
      if (random() % 3 != 0) {
        auto [value, inserted] = index.Insert(id, Fake(step));
        bool expected = model.emplace(id, Fake(step)).second;
        ASSERT_EQ(inserted, expected) << c.name << " step " << step;
        ASSERT_EQ(*value, model[id]) << c.name << " step " << step;
      } else {
        index.Erase(id);
        model.erase(id);
      }
      ASSERT_EQ(index.size(), model.size()) << c.name << " step " << step;
      if (step % 1000 == 999) {
        for (uint64_t k = 0; k < c.range; ++k) {
          uint64_t probe = k * c.stride;
          auto it = model.find(probe);
          TimeLine** found = index.Find(probe);
          ASSERT_EQ(found != nullptr, it != model.end()) << c.name << " id " << probe << " step " << step;
          if (found) ASSERT_EQ(*found, it->second) << c.name << " id " << probe;
        }
      }
    }
    index.Clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_FALSE(index.Contains(0));
    EXPECT_TRUE(index.Insert(7, Fake(1)).second);
  }
}

}  // namespace
}  // namespace hotshell

#pragma once

#include "machine/host.hpp"

#include <functional>
#include <utility>

namespace tovek {

// The host of a display that is only drawn, as a preview of a screen image is, never run: it
// has no keys and no stop; the character shapes come from `glyphs`, asked for when first
// drawn.
class DrawingHost : public Host {
  public:
    explicit DrawingHost(std::function<const Glyphs&()> glyphs) : glyphs_(std::move(glyphs)) {}

    void run_begins(const Screen&) override {}
    std::optional<Key> wait_key(std::optional<std::chrono::milliseconds>) override {
        return std::nullopt;
    }
    bool stop_requested() override { return false; }
    void display_changed() override {}
    const Glyphs& glyphs() override { return glyphs_(); }
    void run_over(RunResult&) override {}

  private:
    std::function<const Glyphs&()> glyphs_;
};

} // namespace tovek

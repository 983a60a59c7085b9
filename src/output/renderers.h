#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "output/source_model.h"
#include "output/style.h"

// The renderers of the single styles, behind renderSource and renderHeader.
namespace dotmold::output::detail {

inline constexpr const char* kLineBreak = "\r\n";

// "0x0A": two uppercase hex digits.
std::string hexByte(std::uint8_t value);

std::string renderCFamily(const SourceModel& model, Style style, const RenderOptions& options);
std::string renderCFamilyHeader(const SourceModel& model, Style style,
                                const RenderOptions& options);
std::string renderA51(const SourceModel& model, const RenderOptions& options);
std::string renderPython(const SourceModel& model, const RenderOptions& options);

}  // namespace dotmold::output::detail

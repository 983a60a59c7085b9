/*
 * Serves box reads and writes from three strings in memory and collects shown messages in a list.
 * Replacing and taking both go through one private lookup from box to string, while appending uses
 * just the interface's read and replace.
 */
#include "core/memory_text_boxes.h"

#include <utility>

namespace dotmold {

void appendText(TextBoxInterface& boxes, Box box, const std::string& addition) {
    boxes.replaceText(box, boxes.readText(box) + addition);
}

MemoryTextBoxes::MemoryTextBoxes(std::string input, std::string result, std::string status)
    : input_(std::move(input)), result_(std::move(result)), status_(std::move(status)) {}

std::string MemoryTextBoxes::readText(Box box) const {
    switch (box) {
        case Box::Input:
            return input_;
        case Box::Result:
            return result_;
        case Box::Status:
            return status_;
    }
    return {};
}

std::string& MemoryTextBoxes::text(Box box) {
    switch (box) {
        case Box::Input:
            return input_;
        case Box::Result:
            return result_;
        case Box::Status:
            break;
    }
    // Status shares this return with a value outside the enum, because a reference must name some
    // string; readText gives an empty text there instead.
    return status_;
}

void MemoryTextBoxes::replaceText(Box box, std::string text) { this->text(box) = std::move(text); }

std::string MemoryTextBoxes::takeText(Box box) { return std::exchange(text(box), std::string()); }

void MemoryTextBoxes::showMessage(const std::string& text) { messages_.push_back(text); }

}  // namespace dotmold

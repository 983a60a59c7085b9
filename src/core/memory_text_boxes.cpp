#include "core/memory_text_boxes.h"

#include <utility>

namespace dotmold {

void appendText(TextBoxInterface& boxes, Box box, const std::string& addition) {
    boxes.replaceText(box, boxes.readText(box) + addition);
}

MemoryTextBoxes::MemoryTextBoxes(std::string text2, std::string text3, std::string text4)
    : text2_(std::move(text2)), text3_(std::move(text3)), text4_(std::move(text4)) {}

std::string MemoryTextBoxes::readText(Box box) const {
    switch (box) {
        case Box::Text2:
            return text2_;
        case Box::Text3:
            return text3_;
        case Box::Text4:
            return text4_;
    }
    return {};
}

std::string& MemoryTextBoxes::text(Box box) {
    switch (box) {
        case Box::Text2:
            return text2_;
        case Box::Text3:
            return text3_;
        case Box::Text4:
            break;
    }
    return text4_;
}

void MemoryTextBoxes::replaceText(Box box, std::string text) { this->text(box) = std::move(text); }

std::string MemoryTextBoxes::takeText(Box box) { return std::exchange(text(box), std::string()); }

void MemoryTextBoxes::showMessage(const std::string& text) { messages_.push_back(text); }

}  // namespace dotmold

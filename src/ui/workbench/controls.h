/*
 * Creates Qt controls with an object name and starting contents, returned without a parent, so the
 * caller owns each one until a parent widget takes it.
 */
#pragma once

// Small builders of the workbench's named controls.

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <initializer_list>
#include <utility>

#include "ui/workbench/qt_text.h"

namespace dotmold::workbench {

inline QComboBox* comboBox(const char* name,
                           std::initializer_list<std::pair<const char*, int>> items) {
    auto* box = new QComboBox;
    box->setObjectName(text(name));
    for (const auto& [label, value] : items) box->addItem(text(label), value);
    return box;
}

inline QSpinBox* spinBox(const char* name, int minimum, int maximum, int value) {
    auto* box = new QSpinBox;
    box->setObjectName(text(name));
    // The range goes first: a new QSpinBox allows 0 to 99 and would clamp a value such as 128 to
    // 99.
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

inline QPushButton* button(const char* name, const char* caption) {
    auto* made = new QPushButton(text(caption));
    made->setObjectName(text(name));
    return made;
}

inline void selectData(QComboBox* box, int value) {
    const int index = box->findData(value);
    // findData gives -1 for a value not listed; the current choice then stays.
    if (index >= 0) box->setCurrentIndex(index);
}

}  // namespace dotmold::workbench

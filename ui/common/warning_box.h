#pragma once

#include "base/failure.h"

#include <QString>

class QWidget;

namespace tavolin {

// Warning box: a modal box over its parent with the critical icon, one OK
// button, the title "Warning" and the text number + literal + description.
class QtWarningBox : public WarningBox {
public:
    explicit QtWarningBox(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    using WarningBox::show;
    void show(int number, std::string_view literal, std::string_view description) override;
    // A modal box with the information icon, titled "Tavolin".
    void inform(std::string_view text) override;
    // A modal box with the warning icon, titled "Tavolin".
    void problem(std::string_view text) override;

private:
    QWidget* m_parent;
};

} // namespace tavolin

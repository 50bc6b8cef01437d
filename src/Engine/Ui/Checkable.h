#pragma once
// What a two-state control (a switch, a check box) tells the interface
// inspector: whether it is on now. A component that is such a control
// implements it beside being a component.
namespace Engine {

class Checkable {
public:
    virtual ~Checkable() = default;
    virtual bool IsChecked() const = 0;
};

} // namespace Engine

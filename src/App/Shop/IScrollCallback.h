#pragma once
// What a page scroll view tells the one who pages it: a drag began, the
// scroll position changed, the view finished its own work of the frame, the
// drag ended.
namespace Vostrel::Skyrung::App::Shop {

class IScrollCallback {
public:
    virtual ~IScrollCallback() = default;
    virtual void OnScrollBegin() = 0;
    virtual void OnScrollChanged() = 0;
    virtual void AfterLateUpdate() = 0;
    virtual void OnScrollEnd() = 0;
};

} // namespace Vostrel::Skyrung::App::Shop

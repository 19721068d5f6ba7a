// A tab body of a class's workspace that wants to know when its tab is shown (each show, not only
// the first), to start the load it has not done yet, or that shows a view of its own over its list
// (a viewer) which the back action closes first. Such a tab calls the workspace's
// innerViewChanged() when that view opens or closes.
#pragma once

class ClassWorkspaceTab {
public:
    virtual ~ClassWorkspaceTab() = default;
    virtual void tabShown() {}
    virtual bool hasInnerView() const { return false; }
    // Closes the inner view; false when there was none.
    virtual bool closeInnerView() { return false; }
};

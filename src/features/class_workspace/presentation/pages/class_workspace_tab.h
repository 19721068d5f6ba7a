// A tab body of a class's workspace that wants to know when its tab is shown (each show, not only
// the first), to start the load it has not done yet.
#pragma once

class ClassWorkspaceTab {
public:
    virtual ~ClassWorkspaceTab() = default;
    virtual void tabShown() {}
};

#pragma once
// The simulated driver's own windows: its settings (ShowProperties) and its
// tables (ShowTablesDlg). The driver library has no widgets, so a program
// that shows them installs a host (platform/kelvoui does); without one the
// two methods answer code::NoDriverWindows and change nothing.

namespace kelvo {

class SimDriver;

class SimDialogHost {
public:
    virtual ~SimDialogHost() = default;
    // Each shows its window modally over the driver's properties and answers
    // the method's result code.
    virtual int ShowProperties(SimDriver& sim) = 0;
    virtual int ShowTables(SimDriver& sim) = 0;
};

// nullptr: no windows. Returns the host installed before.
SimDialogHost* SetSimDialogHost(SimDialogHost* host);
SimDialogHost* GetSimDialogHost();

} // namespace kelvo

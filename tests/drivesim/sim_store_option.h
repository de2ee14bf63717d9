#pragma once
// The store option of SetParam: a write whose option byte carries boNoOpt
// (0x20, the "##" option mark of the text commands) goes into the drive's
// non-volatile memory as well as its working memory, so that it survives a
// restart (the editors' write buttons and the transfers write this way and
// then restart the drive for machine parameters). A write without the option
// changes the working value only, as a live edit does.

namespace tev::drivesim {

class SimDrive;

// Wraps the handler of SetParam that is installed (call after the others).
void installStoreOptionHandler(SimDrive& drive);

}  // namespace tev::drivesim

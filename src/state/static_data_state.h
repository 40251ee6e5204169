#pragma once
// The fish-information table's process-wide value. StaticData derives from this holder.

class StaticDataState {
public:
    // The room number the current table was built for (-1 before the first): a table of
    // another room is built again on the next request.
    static int roomread;
};

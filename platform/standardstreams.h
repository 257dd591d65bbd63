#pragma once

namespace vantrel {

/// Opens each of the descriptors 0, 1 and 2 that is closed on /dev/null. Started with one of
/// them closed, the program would otherwise give that number to the first file or connection it
/// opens, and write its error lines into it; the programs it starts get all three too. Made first
/// thing in main, before anything is opened.
void openClosedStandardStreams();

} // namespace vantrel

/*
 * Turns a block_range_fault for entry [index] into one English sentence, using a single switch.
 * Partition faults end a shared prefix "the partition of entry [N] ", while subdirectory and
 * nesting faults build a full sentence of their own. Only the directoryTrack and tooDeep cases add
 * a number beyond the index.
 */
#include "platter/core/area_fault_text.hpp"

#include "platter/core/disk.hpp"

namespace platter {

// directoryTrack is read only by the directoryTrack case. Any other fault ignores it, so callers
// may pass any value then.
std::string partitionFaultText(std::uint64_t index, block_range_fault fault, std::uint64_t directoryTrack) {
    // Built before the switch, but the subdirectory, enclosingStart, foreign and tooDeep cases
    // return their own wording and leave this prefix unused.
    std::string text = "the partition of entry [" + std::to_string(index) + "] ";
    switch (fault) {
        case block_range_fault::outsideImage: return text + "starts outside the image";
        case block_range_fault::pastEnd: return text + "runs past the end of the image";
        case block_range_fault::outsideParent: return text + "starts outside its parent partition";
        case block_range_fault::pastParentEnd: return text + "runs past the end of its parent partition";
        case block_range_fault::runsOverPartition: return text + "runs over the header of another partition";
        case block_range_fault::unreadPartitionHeader: return text + "has a header block that cannot be read";
        case block_range_fault::unreadPartitionBam: return text + "has a BAM block that cannot be read";
        case block_range_fault::unreadHeader:
            return "the subdirectory of entry [" + std::to_string(index) + "] has a header block that cannot be read";
        case block_range_fault::directoryTrack:
            // For example, index 2 with directoryTrack 18 gives "the partition of entry [2] covers
            // the directory track 18".
            return text + "covers the directory track " + std::to_string(directoryTrack);
        case block_range_fault::systemArea: return text + "covers the system area";
        case block_range_fault::smallerThanKind: return text + "is smaller than its kind needs";
        case block_range_fault::noHeader: return text + "does not start with a header of its kind";
        case block_range_fault::overlapsPartition: return text + "overlaps another partition";
        case block_range_fault::notWholeTracks: return text + "is not whole tracks";
        case block_range_fault::headerOutside:
            return "the subdirectory of entry [" + std::to_string(index) + "] has its header outside the image";
        case block_range_fault::enclosingHeader:
            return "the subdirectory of entry [" + std::to_string(index) +
                   "] has the header of a directory that encloses it";
        case block_range_fault::directoryOutside:
            return "the subdirectory of entry [" + std::to_string(index) + "] starts outside its partition";
        case block_range_fault::enclosingStart:
            return "entry [" + std::to_string(index) + "] leads back into an enclosing directory";
        case block_range_fault::sharedHeader:
            return "the subdirectory of entry [" + std::to_string(index) + "] has the header of another subdirectory";
        case block_range_fault::foreignHeader:
        // Both faults share one sentence, so the text alone cannot tell a foreign header from a
        // foreign parent.
        case block_range_fault::foreignParent:
            return "the header of the subdirectory of entry [" + std::to_string(index) +
                   "] belongs to another directory";
        case block_range_fault::tooDeep:
            // The depth limit comes from Disk::kMaxDirectoryDepth, so the text follows that
            // constant if it changes.
            return "the subdirectory of entry [" + std::to_string(index) + "] nests deeper than " +
                   std::to_string(Disk::kMaxDirectoryDepth) + " levels";
        // none breaks out of the switch rather than returning, so it falls to the line below.
        case block_range_fault::none: break;
    }
    // Reached by none and by any value the switch does not name. Index 3 gives "the partition of
    // entry [3] is whole".
    return text + "is whole";
}

}  // namespace platter

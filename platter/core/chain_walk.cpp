/*
 * Runs one walk as a small state machine. The constructor enters the start block, read accepts the
 * entered block and counts it, follow enters the next link, and end records where and why the walk
 * stopped. Once going_ is false, read and follow return false and finish does nothing, so the
 * first stop recorded is the one kept.
 */
#include "platter/core/chain_walk.hpp"

namespace platter {

ChainWalk::ChainWalk(const BlockRoles& container, walk_kind kind, const track_sector_t& start, std::uint64_t maxBlocks)
    : container_(container), kind_(kind), block_(start), maxBlocks_(maxBlocks) {
    // A none start is an empty chain that ends whole, and a limit of zero leaves at the start
    // block itself.
    if (start.isNone()) {
        end(chain_end::ended, noBlock());
    } else if (maxBlocks_ == 0) {
        end(chain_end::leaves, start);
    } else {
        enter(start);
    }
}

bool ChainWalk::enter(const track_sector_t& block) {
    const block_role role = container_.blockRole(block, kind_);
    if (role == block_role::outside) return end(chain_end::leaves, block);
    if (isStructure(role)) return end(chain_end::structure, block, role);
    // Repeats are checked before the limit: with maxBlocks 2, the chain A→B→A ends as turnsBack,
    // not as leaves.
    if (!seen_.insert(block)) return end(chain_end::turnsBack, block);
    // count_ counts blocks already read: with maxBlocks 3, the fourth link leaves.
    if (count_ >= maxBlocks_) return end(chain_end::leaves, block);
    block_ = block;
    role_ = role;
    return true;
}

bool ChainWalk::read() {
    if (!going_) return false;
    // Lacking and no-data blocks are entered but end here, so `from` still names the last block
    // read.
    if (role_ == block_role::lacking) return end(chain_end::missing, block_);
    if (role_ == block_role::noData) return end(chain_end::unreadable, block_);
    ++count_;
    lastRead_ = block_;
    return true;
}

bool ChainWalk::follow(const track_sector_t& next) {
    if (!going_) return false;
    if (next.isNone()) return end(chain_end::ended, noBlock());
    return enter(next);
}

void ChainWalk::finish() {
    if (!going_) return;
    end(chain_end::ended, noBlock());
}

bool ChainWalk::end(chain_end how, const track_sector_t& to, block_role role) {
    going_ = false;
    stop_ = chain_stop_t{how, lastRead_, to, role};
    // An owner is asked for only on structure stops.
    if (how == chain_end::structure) stop_.owner = container_.structureOwner(to, kind_);
    return false;
}

}  // namespace platter

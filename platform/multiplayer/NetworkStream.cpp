/*
 * Reads through whichever pointer the stream was built with; a static null value backs the
 * reference ReceiveNext returns while writing.
 */
#include "platform/multiplayer/NetworkStream.h"

namespace multiplayer {

const net::Value& NetworkStream::ReceiveNext() {
    static const net::Value kNone;
    return reader_ ? reader_->ReceiveNext() : kNone;
}

size_t NetworkStream::Count() const {
    return writer_ ? writer_->Count() : reader_->Count();
}

}  // namespace multiplayer

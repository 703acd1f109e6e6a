/*
 * Empties the buffered text into the stream; without a stream, Finish leaves it for Take.
 */
#include "interchange/outline_text.h"

#include "platform/text_stream.h"

namespace ramure {

void OutlineText::PassAll()
{
    stream_->WriteBytesAsLines(text_);
    text_.clear();
}

void OutlineText::Finish()
{
    if (!stream_)
        return;
    PassAll();
    stream_->FinishLine();
}

} // namespace ramure

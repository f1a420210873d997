#pragma once

namespace parlora {

// Where one dictation is: in its recording session, and in the controller that also counts the
// paste as part of transcribing.
enum class DictationPhase { Idle, Recording, Transcribing };

} // namespace parlora

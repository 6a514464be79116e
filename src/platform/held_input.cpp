/*
 * Passes mouse and key input to the machine, queueing it while an earlier button change must stay
 * visible. hostMouse and hostKey enter through accept; hostInputApplyDue has to be called again
 * later to release what waits.
 */
#include "platform/held_input.h"

#include "platform/pc_model.h"
#include "platform/platform.h"

namespace {

struct HostInput {
    bool isKey;
    bool changesButtons;  // against the input before it
    uint8_t code;
    int16_t x, y;
    uint8_t buttons;
};

constexpr int kQueueMax = 256;
HostInput queue[kQueueMax];
int head = 0;
int count = 0;
int lastButtons = 0;           // the button word of the newest input, queued or handed on
uint64_t buttonsSteadyUntil = 0;

// Only button changes have a waiting time of their own; keys and plain movement wait just for what
// is queued ahead.
uint64_t heldUntil(const HostInput& input) {
    return input.changesButtons ? buttonsSteadyUntil : 0;
}

void apply(const HostInput& input) {
    if (input.isKey) {
        pcPushKey(input.code);
        return;
    }
    // The hold is timed from when the change is applied, not when it arrived, so a queued release
    // also gets its full time.
    if (input.changesButtons)
        buttonsSteadyUntil = pcNextTickNanos(pcNextTickNanos(platformNowNanos()));
    pcSetMouse(input.x, input.y, input.buttons);
}

void accept(const HostInput& input) {
    bool mustWait = count > 0 || heldUntil(input) > platformNowNanos();
    if (!mustWait || count == kQueueMax) return apply(input);
    queue[(head + count) % kQueueMax] = input;
    ++count;
}

int clamped(int value, int highest) { return value < 0 ? 0 : (value > highest ? highest : value); }

}  // namespace

void hostMouse(int x, int y, int buttons) {
    buttons &= 3;
    HostInput input{false, buttons != lastButtons, 0, static_cast<int16_t>(clamped(x, 639)),
                    static_cast<int16_t>(clamped(y, 199)), static_cast<uint8_t>(buttons)};
    // Updated even if the input is queued, so a release behind a waiting press still counts as a
    // change.
    lastButtons = buttons;
    accept(input);
}

void hostKey(uint8_t code) { accept(HostInput{true, false, code, 0, 0, 0}); }

bool hostInputApplyDue() {
    bool any = false;
    // Checked afresh each round, because applying a button change moves the deadline for the next
    // one.
    while (count > 0 && heldUntil(queue[head]) <= platformNowNanos()) {
        HostInput input = queue[head];
        head = (head + 1) % kQueueMax;
        --count;
        apply(input);
        any = true;
    }
    return any;
}

uint64_t hostInputDueNanos() { return count > 0 ? heldUntil(queue[head]) : UINT64_MAX; }

void hostInputReset() {
    head = count = 0;
    lastButtons = 0;
    buttonsSteadyUntil = 0;
}

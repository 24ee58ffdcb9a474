// A shell on an in-memory screen: scripted keys that remember what the screen showed
// when each was read, a runner that records the children it was asked for, and a log
// that keeps its lines.
#pragma once

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/common/log_writer.h"
#include "terminal/shell/shell_command.h"
#include "terminal/shell/swap_engine.h"
#include "support/recording_log.h"
#include "support/recording_runner.h"
#include "support/screen_watching_keys.h"

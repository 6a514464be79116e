# The files a unity build compiles on their own, as paths from the top of the tree, each for a
# file-local name that another file of its target keeps as well (the browser page's build,
# which batches the game and the machine model together, reads this list too).
set(UNITY_APART
  # The picture archive's sizes, named alike by archive_check.cpp, palette.cpp, picture_codec.cpp.
  src/gfx/picture.cpp
  # kRow, the screen's row, as surface.cpp names it.
  src/gfx/dissolves.cpp src/gfx/sprite.cpp src/gfx/text.cpp src/gfx/transitions.cpp
  # kFadeSteps and kBonusLevel, as the level files name them.
  src/shell/progression.cpp
  # program, say, inFolder and storage, as replay.cpp, file_folders.cpp and save_write.cpp do.
  src/platform/replay/kept_replays.cpp
  # inFolder and saveFolder.
  src/platform/host/host_files.cpp
  # normal, as file_folders.cpp names it.
  src/platform/host/folder_places.cpp
  # setButtons and readNumber, as bot.cpp and runner_options.cpp name theirs.
  tools/headless/script_driver.cpp tools/headless/script_parser.cpp
  # Xlib's headers define words such as None and Status as macros.
  src/platform/sdl/sdl_x11_errors.cpp src/platform/sdl/sdl_x11_host.cpp)

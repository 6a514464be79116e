// Permission rules seen as a player sees them. The tests usually run as root, who may write
// anything; these run the code under test as the unprivileged account "nobody" instead (in a
// child process), or directly when the tests already run as an ordinary user.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Runs `body` as the player and gives back what it wrote to standard error. The body runs in a
// child process when the tests run as root, so it must report through files, not assertions.
std::string runAsPlayer(const std::function<void()>& body);

// Makes `path` the player's own (owner nobody when the tests run as root), with `mode`.
void giveToPlayer(const std::filesystem::path& path, std::filesystem::perms mode);

// Lets the player reach `folder` and everything it holds: every folder from it up to the
// temporary folder gets search permission for others.
void openWayForPlayer(const std::filesystem::path& folder);

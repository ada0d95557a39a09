/*
 * Keeps the one table of chat targets, with their names, units and message limits, and finds an
 * entry by enum value or by name.
 */
#include "chat/targets.h"

namespace tavolin {

const std::array<ChatTargetInfo, 7>& chatTargets()
{
    // Entries must stand in the order of ChatTarget, since chatTargetInfo uses the enum value as
    // the index: Slack is 2, the third entry.
    static const std::array<ChatTargetInfo, 7> targets = {{
        {ChatTarget::Classic, "classic", "Classic", ChatUnit::None, 0},
        {ChatTarget::Discord, "discord", "Discord", ChatUnit::CodePoints, 2000},
        {ChatTarget::Slack, "slack", "Slack", ChatUnit::Utf16Units, 4000},
        {ChatTarget::Telegram, "telegram", "Telegram", ChatUnit::Utf16Units, 4096},
        {ChatTarget::WhatsApp, "whatsapp", "WhatsApp", ChatUnit::CodePoints, 65536},
        {ChatTarget::Matrix, "matrix", "Matrix", ChatUnit::Utf8JsonBytes, kMatrixBodyBytes},
        {ChatTarget::GitHub, "github", "GitHub", ChatUnit::CodePoints, 65536},
    }};
    return targets;
}

const ChatTargetInfo& chatTargetInfo(ChatTarget target)
{
    return chatTargets()[static_cast<size_t>(target)];
}

std::optional<ChatTarget> chatTargetNamed(std::string_view name)
{
    for (const ChatTargetInfo& t : chatTargets()) {
        // The match is exact, case included: "discord" is found, "Discord" is not.
        if (t.name == name)
            return t.target;
    }
    return std::nullopt;
}

} // namespace tavolin

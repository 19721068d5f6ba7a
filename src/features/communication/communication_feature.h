// Registers what the communication feature brings to the shell: the student's "Communiqués" tab.
#pragma once

namespace CommunicationFeature {
void registerAll();
}

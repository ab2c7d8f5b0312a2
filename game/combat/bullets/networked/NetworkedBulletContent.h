#pragma once
// The load-time check of the networked bullet templates that content/data/bullets lists: each must
// load, carry a rigid body and a BulletNetworkAgent, and a physical blade its three parts.
#include <string>
#include <vector>

namespace VDR {

struct NetworkedBulletContent {
    // Every problem of the listed templates, each naming its file and field; empty when they hold.
    static std::vector<std::string> Problems();
    // Throws ContentError with the problems, if any.
    static void Check();
    // The template names a list file of the content folder holds under "templates"; a file that
    // does not read adds its problem.
    static std::vector<std::string> TemplateList(const char* listFile, std::vector<std::string>& problems);
};

}  // namespace VDR

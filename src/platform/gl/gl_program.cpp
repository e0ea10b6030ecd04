/*
 * Compiles a vertex and a fragment stage and links them into one GL program, returning 0 and a
 * single line of error text when a step fails. Both stages go through the same helper, which hands
 * back the driver's log as the reason. The failure paths delete the GL objects made so far, so the
 * caller has a program to delete only when the result is not 0.
 */
#include "platform/gl/gl_program.hpp"

#include <epoxy/gl.h>

#include <vector>

namespace arbook::engine {

namespace {

std::string trimmedLog(std::vector<char>& log) {
    std::string text(log.data());
    // Trailing newlines go first, so the loop below turns only the inner ones into spaces.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

GLuint compileStage(GLenum stage, std::string_view source, std::string& reason) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    // A string_view need not end in a zero byte, so GL is given the length explicitly.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint size = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
    // One byte more than the driver reports, all zero, so the text is terminated even when the log
    // is empty.
    std::vector<char> log(static_cast<std::size_t>(size > 0 ? size : 1) + 1, '\0');
    glGetShaderInfoLog(shader, size, nullptr, log.data());
    reason = trimmedLog(log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

unsigned compileProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                        std::string& error) {
    std::string reason;
    const std::string prefix = "shader \"" + std::string(name) + "\": ";
    GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource, reason);
    if (!vertex) {
        error = prefix + "the vertex stage does not compile: " + reason;
        return 0;
    }
    GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource, reason);
    if (!fragment) {
        glDeleteShader(vertex);
        error = prefix + "the fragment stage does not compile: " + reason;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The shaders are still attached, so this only marks them; GL frees them together with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    GLint size = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &size);
    std::vector<char> log(static_cast<std::size_t>(size > 0 ? size : 1) + 1, '\0');
    glGetProgramInfoLog(program, size, nullptr, log.data());
    error = prefix + "the stages do not link: " + trimmedLog(log);
    glDeleteProgram(program);
    return 0;
}

}  // namespace arbook::engine

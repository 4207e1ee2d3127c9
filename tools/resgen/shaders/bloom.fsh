// Glow of the bright parts: pass 1 keeps what is brighter than a threshold,
// passes 2 and 3 blur it horizontally and then vertically. width and height
// are the target's size in pixels.
uniform sampler2D tex;
uniform float width;
uniform float height;
uniform int pass;

vec4 blur(vec2 step) {
    vec2 uv = gl_TexCoord[0].st;
    vec4 sum = texture2D(tex, uv) * 0.2270270270;
    sum += (texture2D(tex, uv + step * 1.3846153846) + texture2D(tex, uv - step * 1.3846153846)) * 0.3162162162;
    sum += (texture2D(tex, uv + step * 3.2307692308) + texture2D(tex, uv - step * 3.2307692308)) * 0.0702702703;
    return sum;
}

void main() {
    if (pass == 1) {
        vec4 c = texture2D(tex, gl_TexCoord[0].st);
        float bright = max(max(c.r, c.g), c.b);
        gl_FragColor = vec4(c.rgb * smoothstep(0.55, 1.0, bright), 1.0);
    } else if (pass == 2) {
        gl_FragColor = vec4(blur(vec2(1.0 / max(width, 1.0), 0.0)).rgb, 1.0);
    } else {
        gl_FragColor = vec4(blur(vec2(0.0, 1.0 / max(height, 1.0))).rgb, 1.0);
    }
}

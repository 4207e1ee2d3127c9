// Wall blocks: bands travel along the wall, towards the viewer when
// "updown" is 1, away from it otherwise.
uniform mat4 icam;
uniform float sz;
uniform int updown;
varying float depth;
varying float shade;
varying float phase;

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vec3 world = (icam * eye).xyz;
    depth = -eye.z;
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    shade = 0.4 + 0.6 * abs(n.x);
    float direction = updown == 1 ? 1.0 : -1.0;
    phase = world.z * 0.005 - direction * sz * 0.06 + world.y * 0.002;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ProjectionMatrix * eye;
}
